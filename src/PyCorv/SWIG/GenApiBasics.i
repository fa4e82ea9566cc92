/* GenApiBasics: filled in by its own change. */
