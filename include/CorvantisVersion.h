//=============================================================================
// Corvantis SDK - version of the SDK headers
//=============================================================================
#ifndef CORVANTIS_VERSION_H
#define CORVANTIS_VERSION_H

#define ZOVA_CORVANTIS_VERSION_MAJOR 2
#define ZOVA_CORVANTIS_VERSION_MINOR 0
#define ZOVA_CORVANTIS_VERSION_TYPE 0
#define ZOVA_CORVANTIS_VERSION_BUILD 147

#endif // CORVANTIS_VERSION_H
