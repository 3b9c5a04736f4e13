#pragma once
// The rows of a pointer peeker's list for its table view. The rows stay in
// their plain form; each cell's text is made only when the view draws it, so
// a FAFA list of hundreds of thousands of marks opens at once.

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>

#include "inspector/view/PeekRows.h"

namespace kv::inspector {

class PeekListModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows these rows under these column headings.
    void Show(std::unique_ptr<PeekRows> rows, QStringList headings);
    // Sets the headings and leaves no rows.
    void Clear(QStringList headings);

    // Cell text as shown; "" outside the rows.
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::unique_ptr<PeekRows> rows_;
    QStringList headings_;
};

} // namespace kv::inspector
