//=============================================================================
// Corvantis SDK - GenApi command interface
//=============================================================================
#ifndef CORVGENAPI_ICOMMAND_H
#define CORVGENAPI_ICOMMAND_H

#include "INode.h"

namespace Corvantis
{
namespace GenApi
{
    /** A node that executes a command. */
    struct ICommand : virtual public IValue
    {
        // Executes the command.
        virtual void Execute(bool Verify = true) = 0;

        // Executes the command.
        virtual void operator()() = 0;

        // True once the command has finished.
        virtual bool IsDone(bool Verify = true) = 0;

      protected:
        ~ICommand() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_ICOMMAND_H
