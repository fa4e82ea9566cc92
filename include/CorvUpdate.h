//=============================================================================
// Corvantis SDK - firmware update library (libCorvUpdate)
//
// A firmware file is checked against the camera it is meant for (model and
// header) before it is written; progress and messages go to the installed
// callbacks, and GetErrorMessage() tells why the last update failed.
//
// Arguments understood by the entries (console: argv[0] is the program name;
// the list and GUI forms start with the first argument):
//   -s <serial>     the camera to update (needed when more than one is attached)
//   <file>          the firmware file
//
// Firmware file: a text header, a blank line, then the image:
//   CORVFW1
//   Model: <the camera model it is meant for>
//   Version: <firmware version, digits and dots>
//   Size: <bytes of the image>
//   CRC32: <CRC-32 of the image, 8 hex digits>
//
//   <image bytes>
//=============================================================================
#ifndef CORVANTIS_CORVUPDATE_H
#define CORVANTIS_CORVUPDATE_H

#include <string>
#include <vector>

namespace CorvUpdate
{
    /** Progress: (stage text, percent done, step, number of steps); the result is ignored. */
    typedef int (*UpdatorProgressCallback)(const char*, unsigned int, int, int);

    /** A message text; the result is ignored. */
    typedef int (*UpdatorMessageCallback)(const char*);

    /** Installs the progress callback; null removes it. */
    void SetProgressCallback(UpdatorProgressCallback progressCallbackFunction);

    /** Installs the message callback; null removes it. */
    void SetMessageCallback(UpdatorMessageCallback messageCallbackFunction);

    /** Console entry: argc arguments, argv[0] the program name; 0 on success, -1 on failure. */
    int UpdateFirmwareConsole(int argc, char** argv);

    /** GUI entry: the arguments in one string, separated by blanks; 0 on success. */
    int UpdateFirmwareGUI(std::string args);

    /** List entry: one argument per string; 0 on success. */
    int UpdateFirmware(std::vector<std::string> args);

    /** Why the last update failed, or null when it succeeded or none ran. */
    const char* GetErrorMessage();
}

#endif // CORVANTIS_CORVUPDATE_H
