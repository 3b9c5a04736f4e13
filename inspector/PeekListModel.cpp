/*
 * Exposes a PeekRows source to Qt views as a flat table of kPeekColumns columns, asking the rows
 * for a cell's text only when data is requested. Show swaps rows and headings inside a model
 * reset, so attached views drop their cached indexes. With no rows the model reports zero rows but
 * keeps its headings.
 */
#include "inspector/PeekListModel.h"

#include <algorithm>
#include <climits>

namespace kv::inspector {

void PeekListModel::Show(std::unique_ptr<PeekRows> rows, QStringList headings) {
    beginResetModel();
    rows_ = std::move(rows);
    headings_ = std::move(headings);
    endResetModel();
}

void PeekListModel::Clear(QStringList headings) {
    Show(nullptr, std::move(headings));
}

QString PeekListModel::CellText(int row, int column) const {
    // Bounds go through rowCount, which is 0 when rows_ is null, so rows_ is never read while
    // empty.
    if (row < 0 || row >= rowCount() || column < 0 || column >= kPeekColumns)
        return {};
    return QString::fromStdString(rows_->Cell(static_cast<std::size_t>(row), column));
}

int PeekListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !rows_)
        return 0;
    // Qt counts rows in int, so a longer list shows only its first INT_MAX rows.
    return static_cast<int>(std::min<std::size_t>(rows_->RowCount(), INT_MAX));
}

int PeekListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kPeekColumns;
}

QVariant PeekListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return CellText(index.row(), index.column());
}

QVariant PeekListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= headings_.size())
        return {};
    return headings_.at(section);
}

} // namespace kv::inspector
