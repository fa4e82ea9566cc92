/* FeatureEnums: filled in by its own change. */
