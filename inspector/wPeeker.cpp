/*
 * A peek window whose single table view shows rows held by a PeekListModel, filled as a hex peek,
 * an IDX chain or the FAFA marks. Populate picks the view by list kind; each Show function beeps
 * and leaves the window as it was when no MYOB file, or for IDX no table, is loaded. The hex peek
 * keeps its clamped start in Ptr, which the four paging buttons step by 64 or 1 byte through
 * Populate again. Presses caught on the list viewport show a row's byte-reversed value, and a
 * double-click opens a new peeker at the row's decimal value.
 */
#include "inspector/wPeeker.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

#include "app/App.h"
#include "inspector/InspectorWindow.h"
#include "inspector/PeekListModel.h"
#include "inspector/view/FafaScan.h"
#include "inspector/view/HexPeek.h"
#include "inspector/view/IdxChain.h"
#include "inspector/view/PeekTexts.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

namespace kv {

namespace {

const QStringList kHexHeadings = {"Offset", "Hex", "Decimal", "Ascii"};
const QStringList kIdxHeadings = {"Offset", "IDX", "Dec"};
// Column 2 holds decimal text in hex peek, IDX and FAFA rows alike, so CellNumber can read a
// number from it in any view.
constexpr int kValueColumn = 2;

QPushButton* MakeButton(AnchoredPanel& panel, const char* name, const char* caption, QRect rect) {
    return inspector::MakeButton<QPushButton>(panel, name, caption, 0, rect);
}

QLabel* MakeLabel(AnchoredPanel& panel, const char* name, int pointSize, Qt::Alignment alignment,
                  QRect rect) {
    return inspector::MakeLabel(panel, name, "", alignment, inspector::SystemFont(pointSize), rect);
}

using inspector::Beep;

} // namespace

wPeeker::wPeeker(QWidget* parent) : QMainWindow(parent) {
    // Qt deletes the window once it is closed, which lets OpenNew hand out a raw pointer with no
    // other owner.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
}

wPeeker* wPeeker::OpenNew() {
    auto* peeker = new wPeeker;
    peeker->show();
    return peeker;
}

void wPeeker::CreateControls() {
    AnchoredPanel& panel = inspector::SetUpInspectorWindow(*this, QSize(600, 400), "Untitled");

    // With this window as parent, the model is deleted along with it.
    model_ = new inspector::PeekListModel(this);
    LPtrList = new QTableView;
    LPtrList->setObjectName("LPtrList");
    QFont courier("courier");
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPixelSize(14);
    LPtrList->setFont(courier);
    LPtrList->setModel(model_);
    // The hidden header still sets the column widths below.
    LPtrList->horizontalHeader()->hide();
    // Wide enough for an offset, a 32-bit value in hexadecimal and in decimal;
    // the fourth column takes the rest.
    const int padding = 2 * LPtrList->fontMetrics().horizontalAdvance(' ');
    const int eightDigits = LPtrList->fontMetrics().horizontalAdvance("00000000") + padding;
    const int tenDigits = LPtrList->fontMetrics().horizontalAdvance("4294967295") + padding;
    QHeaderView* columns = LPtrList->horizontalHeader();
    // A zero minimum lets the narrow measured widths stand instead of the style's minimum section
    // size.
    columns->setMinimumSectionSize(0);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setStretchLastSection(true);
    columns->resizeSection(0, eightDigits);
    columns->resizeSection(1, eightDigits);
    columns->resizeSection(2, tenDigits);
    LPtrList->verticalHeader()->hide();
    LPtrList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row heights spare the view from measuring each row, which matters for FAFA lists with
    // very many rows.
    LPtrList->verticalHeader()->setDefaultSectionSize(LPtrList->fontMetrics().height() + 4);
    LPtrList->setShowGrid(false);
    LPtrList->setWordWrap(false);
    LPtrList->setSelectionMode(QAbstractItemView::SingleSelection);
    LPtrList->setSelectionBehavior(QAbstractItemView::SelectRows);
    LPtrList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LPtrList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LPtrList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    panel.Place(*LPtrList, QRect(196, 34, 349, 346),
                Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
    // Mouse presses reach the viewport, not the table itself, so the filter is installed there.
    LPtrList->viewport()->installEventFilter(this);
    connect(LPtrList, &QTableView::doubleClicked, this, &wPeeker::LPtrList_DoubleClick);

    bBack = MakeButton(panel, "bBack", "<-", QRect(18, 14, 35, 23));
    bNext = MakeButton(panel, "bNext", "->", QRect(142, 14, 35, 23));
    bBack1 = MakeButton(panel, "bBack1", "<1", QRect(58, 14, 35, 23));
    bNext1 = MakeButton(panel, "bNext1", "1>", QRect(102, 14, 35, 23));
    connect(bBack, &QPushButton::clicked, this, &wPeeker::bBack_Action);
    connect(bNext, &QPushButton::clicked, this, &wPeeker::bNext_Action);
    connect(bBack1, &QPushButton::clicked, this, &wPeeker::bBack1_Action);
    connect(bNext1, &QPushButton::clicked, this, &wPeeker::bNext1_Action);

    sLabel = MakeLabel(panel, "sLabel", 0, Qt::AlignLeft, QRect(244, 8, 243, 16));
    sEndHex = MakeLabel(panel, "sEndHex", 10, Qt::AlignRight, QRect(29, 169, 109, 18));
    sEndDec = MakeLabel(panel, "sEndDec", 10, Qt::AlignRight, QRect(29, 197, 109, 18));

    setTabOrder(LPtrList, bBack);
    setTabOrder(bBack, bNext);
    setTabOrder(bNext, bBack1);
    setTabOrder(bBack1, bNext1);
}

void wPeeker::Populate(const std::string& title, std::int64_t ptr, const std::string& listKind,
                       std::shared_ptr<MYOBTable> table) {
    // Letter case matters only for the named kinds; title and ptr are read only by the hex peek,
    // table only by the IDX list.
    if (listKind.empty())
        ShowHexPeek(title, ptr);
    else if (EqualsCaseBlind(listKind, "IDX"))
        ShowIdxList(table.get());
    else if (EqualsCaseBlind(listKind, "FAFA"))
        ShowFafaList();
}

void wPeeker::ShowHexPeek(const std::string& title, std::int64_t ptr) {
    const std::shared_ptr<MYOBFile>& file = TheApp().TheMYOBFile;
    if (!file) {
        Beep();
        return;
    }
    setWindowTitle(QString::fromStdString(inspector::HexPeekTitle(title, ptr)));
    inspector::HexPeek peek = inspector::ReadHexPeek(*file, ptr);
    // Ptr keeps the clamped start, not ptr. With fileSize 100 and ptr 90, Ptr is 36, and "<-" asks
    // for -28, which clamps to 0.
    Ptr = peek.start;
    // The rows move into the model, which owns them from here on.
    model_->Show(std::make_unique<inspector::TextRows>(std::move(peek.rows)), kHexHeadings);
}

void wPeeker::ShowIdxList(const MYOBTable* table) {
    const std::shared_ptr<MYOBFile>& file = TheApp().TheMYOBFile;
    if (!table || !file) {
        Beep();
        return;
    }
    setWindowTitle("IDX List");
    inspector::IdxList list = inspector::ReadIdxChain(*file, *table);
    model_->Show(std::make_unique<inspector::TextRows>(std::move(list.rows)), kIdxHeadings);
    sLabel->setText(QString::fromStdString(inspector::IdxLabel(table->TableName, list.count)));
    // Paging means nothing for a chain or a mark list, so the four buttons are hidden.
    HideNavigation();
}

void wPeeker::ShowFafaList() {
    const std::shared_ptr<MYOBFile>& file = TheApp().TheMYOBFile;
    if (!file) {
        Beep();
        return;
    }
    setWindowTitle("FAFA List");
    auto marks = std::make_unique<inspector::FafaMarks>(inspector::FafaMarks::Scan(*file));
    sLabel->setText(QString::fromStdString(inspector::FafaLabel(marks->RowCount())));
    model_->Show(std::move(marks), {});
    HideNavigation();
}

void wPeeker::HideNavigation() {
    for (QPushButton* button : {bBack, bBack1, bNext, bNext1})
        button->hide();
}

void wPeeker::bBack_Action() {
    // Example: with Ptr 100 this window shows the peek at 36, titled "Previous : 36 - #24".
    Page("Previous ", Ptr - inspector::kHexPeekBytes);
}

void wPeeker::bNext_Action() {
    Page("Next ", Ptr + inspector::kHexPeekBytes);
}

void wPeeker::bBack1_Action() {
    Page("Previous ", Ptr - 1);
}

void wPeeker::bNext1_Action() {
    Page("Next ", Ptr + 1);
}

void wPeeker::Page(const char* title, std::int64_t ptr) {
    // An empty list kind always selects the hex peek, so paging never changes the kind of view.
    Populate(title, ptr, "", nullptr);
}

void wPeeker::LPtrList_DoubleClick() {
    // Single selection allows at most one row; the row comes from the selection the press made,
    // not from the double-click's index.
    QModelIndexList selected = LPtrList->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    int row = selected.front().row();
    std::string firstCell = model_->CellText(row, 0).toStdString();
    // In the hex peek this reads the stored 32-bit value as an offset to follow; a blank cell
    // gives 0.
    std::int64_t ptr = inspector::CellNumber(model_->CellText(row, kValueColumn).toStdString());
    // In hex peek and IDX rows the first cell is the row's offset in hexadecimal; in the FAFA list
    // it is the mark's number.
    OpenNew()->Populate(inspector::FollowTitle(firstCell), ptr, "", nullptr);
}

void wPeeker::LPtrList_MouseDown(int row) {
    // indexAt yields row -1 for a press below the last row, which leaves the labels as they were.
    if (row < 0)
        return;
    std::int64_t value = inspector::CellNumber(model_->CellText(row, kValueColumn).toStdString());
    // Example: cell "305419896" (0x12345678) shows "78563412" and 2018915346.
    std::uint32_t reversed = inspector::ByteSwapped32(value);
    sEndDec->setText(QString::fromStdString(DecimalText(reversed)));
    sEndHex->setText(QString::fromStdString(inspector::EightDigitHex(reversed)));
}

bool wPeeker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LPtrList->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        LPtrList_MouseDown(LPtrList->indexAt(press->position().toPoint()).row());
    }
    // The list goes on with its own handling of the press (selection, double-click).
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kv
