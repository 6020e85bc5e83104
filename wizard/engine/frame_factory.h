// Builds the wizard frame with every page this program has.
#ifndef ORVANE_ENGINE_FRAME_FACTORY_H
#define ORVANE_ENGINE_FRAME_FACTORY_H

#include "wizard_frame.h"

#include <QDialog>

#include <memory>

namespace orvane::shell {
class Shell;
}
namespace orvane::tasks {
class RouterContext;
}

namespace orvane::engine {

// The pages of the program by id, for the frame's registry.
PageFactories programPages();

// The frame over the process's router context.
std::unique_ptr<QDialog> createWizardFrame(shell::Shell &shell);

// What a confirmed stop box runs before the process ends: the wizard closes,
// the wireless adapters go back on, the router session is closed.
void runStopCleanup(tasks::RouterContext &router);

// Closes the process's router session (the shell's shutdown hook).
void closeRouterSession();

} // namespace orvane::engine

#endif
