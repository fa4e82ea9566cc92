/* Events: filled in by its own change. */
