#include "app/ProgramUpdate1.h"

#include "app/AccountTexts.h"
#include "app/WebAddresses.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellix {

void TProgramUpdate::run(QWidget *parent, const QString &programFolder)
{
    TProgramUpdate notice(programFolder, parent);
    notice.exec();
}

TProgramUpdate::TProgramUpdate(const QString &programFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgramUpdate"));
    setWindowTitle(texts::updateTitle());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Notice = new QLabel(texts::updateAvailable(), this);
    QFont bold = Notice->font();
    bold.setBold(true);
    Notice->setFont(bold);
    Where = new QLabel(texts::updateWhere(), this);

    const QString page = web::customerPageAddress(programFolder);
    WebLink = new QLabel(this);
    WebLink->setObjectName(QStringLiteral("WebLink"));
    WebLink->setTextFormat(Qt::RichText);
    WebLink->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(page.toHtmlEscaped(), page.toHtmlEscaped()));
    WebLink->setOpenExternalLinks(true);
    WebLink->setToolTip(texts::updateLinkHint());
    WebLink->setAlignment(Qt::AlignCenter);

    OkButton = new QPushButton(texts::okButton(), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Notice);
    layout->addWidget(Where);
    layout->addWidget(WebLink);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace vellix
