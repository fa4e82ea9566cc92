/* NodeClasses: filled in by its own change. */
