#pragma once

#include <QDialog>

namespace pelmora {

struct ServiceConfig;

// The about box: the program's name and version and where to reach the service.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    AboutDialog(const QString &appVersion, const ServiceConfig &service, QWidget *parent = nullptr);
};

} // namespace pelmora
