/*
 * Helpers that create the common widgets of windows and message boxes already set up. Each widget
 * gets an object name and is created with the given parent, which then owns it. centredRow returns
 * a layout with no parent, which the caller must install. The colour and font helpers change a
 * widget's palette and font in place.
 */
#include "ui/DialogParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace vellix::ui {

QLabel *makeWebLink(QWidget *parent, const QString &address)
{
    auto *link = new QLabel(parent);
    link->setObjectName(u"WebLink"_s);
    link->setTextFormat(Qt::RichText);
    // The address is HTML-escaped both as the link target and as the shown text, so characters
    // such as & or quotes do not break the rich-text markup.
    link->setText(u"<a href=\"%1\">%2</a>"_s.arg(address.toHtmlEscaped(), address.toHtmlEscaped()));
    link->setOpenExternalLinks(true);
    link->setAlignment(Qt::AlignCenter);
    return link;
}

QPushButton *makeOkButton(QDialog *dialog)
{
    auto *button = new QPushButton(u"&Ok"_s, dialog);
    button->setObjectName(u"OkButton"_s);
    button->setDefault(true);
    // Clicking accepts the dialog; as the default button it is also pressed by Enter.
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

QHBoxLayout *centredRow(QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const char *hint)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    if (hint)
        button->setToolTip(QString::fromLatin1(hint));
    return button;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QColor titleRed()
{
    return {192, 0, 0};
}

void paintBackground(QWidget *widget, const QColor &background, const QColor &text)
{
    // Without auto-fill, the Window colour would not be painted behind a plain widget.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    widget->setPalette(p);
}

void makeBold(QWidget *widget)
{
    // Only the weight is set, so the rest still comes from the parent.
    QFont f;
    f.setBold(true);
    widget->setFont(f);
}

} // namespace vellix::ui
