// Runs the whole program in this process on the Qt screen, in a fresh configuration folder and
// working directory.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "app/modules.h"
#include "runtime/process.h"

class ProgramRun {
public:
    ProgramRun() : previous_(QDir::currentPath()) {
        qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
        QDir::setCurrent(home_.path());
    }
    ~ProgramRun() { QDir::setCurrent(previous_); }

    // Runs `sequence` as the program's main sequence; the process's exit code.
    static int Run(rt::MainSequence sequence) {
        if (!rt::sysinit(0, &app::Header(), 0)) return -1;
        return rt::sysstart(sequence);
    }

    QString SettingsFile() const {
        QFile f(home_.path() + "/brindleworth/brindleworth.ini");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir home_;
    QString previous_;
};
