/*
 * Builds the about box: the product name in a bold font at twice the default size, the version,
 * the service's web address and email from the ServiceConfig, and an OK button that accepts the
 * dialog. Every label carries an object name and an accessible name equal to its text. The layout
 * fixes the dialog at its size hint, and the dialog is then centred on the screen.
 */
#include "app/about_dialog.h"

#include "service/service_config.h"
#include "base/window_placement.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelmora {

namespace {

// The label is a child of parent, so the dialog deletes it; the accessible name repeats the shown
// text for screen readers.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(text);
    return label;
}

QFrame *addLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

AboutDialog::AboutDialog(const QString &appVersion, const ServiceConfig &service, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("About Pelmora"));

    QLabel *title = addLabel(this, "productLabel", QStringLiteral("Pelmora"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    title->setFont(big);
    QLabel *version = addLabel(this, "versionLabel", tr("Version ") + appVersion);
    QLabel *visit = addLabel(this, "visitLabel", tr("For more information please visit: "));
    QLabel *web = addLabel(this, "webAddressLabel", service.webAddress);
    QLabel *contact = addLabel(this, "contactLabel", tr("To contact us, please send email to:"));
    QLabel *email = addLabel(this, "emailLabel", service.email);
    // Both are plain selectable text, not links, so they can be copied but not opened by a click.
    for (QLabel *value : {web, email})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("aboutOkButton"));
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addWidget(addLine(this, "Line1"));
    layout->addWidget(visit);
    layout->addWidget(web);
    layout->addWidget(contact);
    layout->addWidget(email);
    layout->addWidget(addLine(this, "Line2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Sized before centring, so the centre is worked out from the final size.
    adjustSize();
    centreOnScreen(this);
}

} // namespace pelmora
