/*
 * The Qt-backed Prompter and Desktop, the objects MainWindow::Options requires as its prompter and
 * desktop. Neither class holds state of its own, and each method only wraps a Qt dialog or a
 * desktop call.
 */
#pragma once

#include "base/desktop.h"
#include "base/prompter.h"

namespace pelmora {

class QtPrompter final : public Prompter
{
public:
    MessageAnswer message(QWidget *parent, MessageIcon icon, const QString &title, const QString &text,
                          MessageButtons buttons) override;
    QString openFileName(QWidget *parent, const QString &title, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &start, const QString &filter,
                         const QString &defaultSuffix) override;
};

class QtDesktop final : public Desktop
{
public:
    bool openUrl(const QUrl &url) override;
    void beep() override;
    bool raiseWindow(const QString &titlePrefix) override;
};

} // namespace pelmora
