/* NodeModel: filled in by its own change. */
