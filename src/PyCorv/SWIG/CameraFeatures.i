/*
 * CameraFeatures: the camera's 671 feature members (Camera.h).
 *
 * Their accessors Camera_<Feature>_get/_set, and the handle's
 * _SWIG_CamPtr_<Feature>_get/_set that reach them through operator->, are made
 * where Devices.i reads Camera.h: SWIG must know them when the class and its
 * handle are wrapped, so nothing is declared here.  Enumeration members return
 * and take the typed classes of FeatureEnums.i.
 */
