/* NodePointers: filled in by its own change. */
