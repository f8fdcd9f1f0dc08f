#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vellix {

/// The customer's record as the host login copies it (`mdLogin`); text widths are the
/// in-memory field sizes.
struct LoginRecord
{
    QString BusinessName; ///< 80
    QString FirstName; ///< 30
    QString LastName; ///< 30
    QString BillingAddress; ///< 50
    QString BillingCity; ///< 30
    QString BillingState; ///< 2
    QString BillingZip; ///< 13
    bool UseBillingAddress = false;
    QString ShippingAddress; ///< 50
    QString ShippingCity; ///< 30
    QString ShippingState; ///< 2
    QString ShippingZip; ///< 13
    QString Phone; ///< 25
    QString Fax; ///< 15
    QString EMail; ///< 100
    bool ReturnDocs = false;
    bool OtherUser = false;
    QString FileDrawer; ///< 50: the customer's caption of the first index level
    QString FileName; ///< 50
    QString DocName; ///< 50
    QString ManifestVersion; ///< 20
};

/// Earlier index values offered by the batch and manifest windows, one list per history type.
struct HistoryLists
{
    QStringList mdCompletedBy; ///< type C
    QStringList mdDocument; ///< type D
    QStringList mdDrawer; ///< type F
    QStringList mdName; ///< type N

    void clear()
    {
        mdCompletedBy.clear();
        mdDocument.clear();
        mdDrawer.clear();
        mdName.clear();
    }
};

/// The edit copy of one additional host user (`mdExtraUsers`).
struct ExtraUserRecord
{
    int ExtraUsersId = 0;
    int CustomerId = 0;
    QString Name; ///< 50
    QString PWord; ///< 12
    QString Note;
    quint16 SecurityLevel = 0;
    QDateTime DateAdded;
    QDateTime DateEdited;
    QDateTime DateDeleted;
};

} // namespace vellix
