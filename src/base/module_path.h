#pragma once

#include <QLatin1String>
#include <QString>

namespace pelmora {

// Where one of Pelmora's modules (the sound output, the network transfer,
// the history database) is: beside the program in a build tree, else in the
// modules' folder of the installation.
QString modulePath(QLatin1String fileName);

// A module's entry point, or why there is none.
struct ModuleEntry
{
    QFunctionPointer function = nullptr;
    QString error; // the loader's reason, when function is null
};

// Loads the module file at path and finds its entry point `symbol`. Each
// file is loaded once per process and never unloaded (the objects it makes
// live in it), and a failure is remembered, so asking again costs nothing.
// Safe from any thread: the history is first prepared on a pool thread.
ModuleEntry loadModuleEntry(const QString &path, const char *symbol);

} // namespace pelmora
