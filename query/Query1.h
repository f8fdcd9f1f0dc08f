/*
 * Declares the online query window. It shows only documents that have pages and only page rows
 * with a TIFF name, and it stays silent when a page's text is missing.
 */
#pragma once

#include "query/QueryWindowBase.h"

namespace vellix::query {

/// The online query window: searches the logged-in customer's host databases.
class TQuery : public QueryWindowBase
{
    Q_OBJECT
public:
    explicit TQuery(Deps deps, QWidget *parent = nullptr);

    void FormCreate() override;

protected:
    QString cacheFolder() const override;
    bool showsDocument(const DocumentRow &row) const override { return row.PageCount > 0; }
    bool showsPage(const PageResultRow &row) const override { return !row.TiffNameNull; }
    void searchFound() override;
    void resetDone() override;
    frame::StatusLine activatedStatus() const override;
    void textNotFound() override { }
    void firstShow() override;
};

} // namespace vellix::query
