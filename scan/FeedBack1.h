#pragma once

#include <QWidget>

class QLabel;

namespace vellix::scan {

/// The status pop-up of PDF writing: one line of progress text, white on red, on top of the
/// other windows and centred on the window it is made for. It has no behaviour of its own:
/// its user sets the text, shows, hides and frees it.
class TFeedBack : public QWidget
{
    Q_OBJECT
public:
    explicit TFeedBack(QWidget *over);

    void setText(const QString &text);
    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_over = nullptr;
    QLabel *m_label = nullptr; // `Label1`
};

} // namespace vellix::scan
