// Builds the wizard frame with every page this program has.
#ifndef ORVANE_ENGINE_FRAME_FACTORY_H
#define ORVANE_ENGINE_FRAME_FACTORY_H

#include "wizard_frame.h"

#include <QDialog>

#include <memory>

namespace orvane::shell {
class Shell;
}

namespace orvane::engine {

// The pages of the program by id, for the frame's registry.
PageFactories programPages();

// The frame over the process's router context.
std::unique_ptr<QDialog> createWizardFrame(shell::Shell &shell);

// Closes the process's router session (the shell's shutdown hook).
void closeRouterSession();

} // namespace orvane::engine

#endif
