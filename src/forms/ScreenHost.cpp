/*
 * Keeps the installed host in one file-level pointer; the helpers forward to it and return nullptr
 * while none is set.
 */
#include "ScreenHost.h"

namespace {
IScreenHost* gHost = nullptr;
}

IScreenHost* ScreenHost() { return gHost; }
void SetScreenHost(IScreenHost* host) { gHost = host; }
QMdiArea* HostMdiArea() { return gHost ? gHost->MdiArea() : nullptr; }
QAction* HostAction(const QString& name) { return gHost ? gHost->ActionByName(name) : nullptr; }
