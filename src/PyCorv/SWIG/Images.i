/* Images: filled in by its own change. */
