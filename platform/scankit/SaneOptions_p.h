#pragma once

#include "platform/scankit/ScanTypes.h"

#include <optional>
#include <sane/sane.h>

namespace vellix::scankit::detail {

// A copy of one option's descriptor. SANE may replace descriptors after a value is set
// (SANE_INFO_RELOAD_OPTIONS), so nothing keeps the library's pointers.
struct OptionInfo
{
    int index = -1;
    QString name;
    QString title;
    SANE_Value_Type type = SANE_TYPE_GROUP;
    SANE_Unit unit = SANE_UNIT_NONE;
    SANE_Int size = 0;
    SANE_Int capabilities = 0;
    SANE_Constraint_Type constraint = SANE_CONSTRAINT_NONE;
    QStringList stringList; // SANE_CONSTRAINT_STRING_LIST
    QList<double> wordList; // SANE_CONSTRAINT_WORD_LIST, fixed values already converted
    double rangeMin = 0; // SANE_CONSTRAINT_RANGE, likewise
    double rangeMax = 0;
    double rangeQuant = 0;

    bool active() const { return SANE_OPTION_IS_ACTIVE(capabilities); }
    bool settable() const { return SANE_OPTION_IS_SETTABLE(capabilities); }
    bool isNumber() const { return type == SANE_TYPE_INT || type == SANE_TYPE_FIXED; }
    // Words in the value of a bool, int or fixed option (more than one for arrays).
    int wordCount() const;
    // The allowed value nearest to value: clamped to a range and put on its step, or the
    // closest entry of a word list.
    double nearestAllowed(double value) const;
};

// Reads and sets the options of an open handle by name. Every setting goes through set(),
// which checks the option, converts the value to the option's type, and reports what the
// scanner did with it.
class SaneOptions
{
public:
    explicit SaneOptions(SANE_Handle handle)
        : m_handle(handle)
    { }

    std::optional<OptionInfo> find(const QString &name) const;
    QList<OptionInfo> all() const;

    // Bool, int, fixed (as double) or string; arrays as a QVariantList.
    ScanResult get(const QString &name, QVariant &value) const;
    // Sets the option; actual (when given) receives the value the scanner kept, which differs
    // from value when the scanner rounded it (SANE_INFO_INEXACT).
    ScanResult set(const QString &name, const QVariant &value, QVariant *actual = nullptr);

    // Every option with its constraint and current value, under the vellix.scan category.
    void dump(const QString &when) const;

private:
    ScanResult read(const OptionInfo &info, QVariant &value) const;

    SANE_Handle m_handle;
};

} // namespace vellix::scankit::detail
