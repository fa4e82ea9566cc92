/* TLFeatures: filled in by its own change. */
