/* CameraFeatures: filled in by its own change. */
