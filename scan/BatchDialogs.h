#pragma once

#include "scan/FilingController.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <array>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;

namespace vellix::scan {

/// What the batch dialog shows and returns.
struct BatchDialogValues
{
    QString name;
    QDateTime dateCreated;
};

/// The record view of a batch: "New Batch" with its name and creation date. When editing an
/// existing batch the date cannot be changed.
class BatchDialog : public QDialog
{
    Q_OBJECT
public:
    BatchDialog(const BatchDialogValues &values, bool editing, QWidget *parent = nullptr);
    BatchDialogValues values() const;

    QLineEdit *BatchName = nullptr;
    QDateTimeEdit *DateCreated = nullptr;
};

/// The line dialog's set-up: the three index captions, whether the page name shows (only
/// without a customer's login), and the items each index box offers.
struct LineDialogSetup
{
    std::array<QString, 3> captions;
    bool showTiffName = false;
    std::array<QStringList, 3> items;
};

/// "Edit Current Line": the line's three index values in editable boxes with their history
/// lists; the page name and the filing date are shown read-only.
class LineDialog : public QDialog
{
    Q_OBJECT
public:
    LineDialog(const LineDialogSetup &setup, const BatchLine &line, QWidget *parent = nullptr);
    IndexValues values() const;

    QComboBox *cBoxDrawer1 = nullptr;
    QComboBox *cBoxName1 = nullptr;
    QComboBox *cBoxDocName1 = nullptr;
};

} // namespace vellix::scan
