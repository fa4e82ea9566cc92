/* ImageExtras: filled in by its own change. */
