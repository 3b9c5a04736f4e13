/*
 * Builds and runs the table browser window. The constructor lays out every control at fixed design
 * coordinates and wires the signals. It then fills the table menu from the open MYOB file's table
 * names, with no table chosen. Choosing a table hands it to the TableBrowsing state, which then
 * answers First, Next, JumpTo and Current. After each move, UpdateDisplay copies that record's
 * values, pointer values, ID and counts into the controls. Commands that need a table beep and do
 * nothing until one is chosen.
 */
#include "inspector/Window1.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <exception>
#include <filesystem>

#include "app/App.h"
#include "inspector/InspectorWindow.h"
#include "inspector/RecordIdValidator.h"
#include "inspector/ePtrDrillDown.h"
#include "inspector/view/TableExport.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

namespace kv {

namespace {

using inspector::Beep;

// The window's labels are opaque, in the system font at 10 points.
QLabel* MakeLabel(AnchoredPanel& panel, const char* name, const char* text, Qt::Alignment alignment,
                  bool bold, QRect rect) {
    QLabel* label =
        inspector::MakeLabel(panel, name, text, alignment, inspector::SystemFont(10, bold), rect);
    label->setAutoFillBackground(true);
    return label;
}

QPushButton* MakeButton(AnchoredPanel& panel, const char* name, const char* caption, QRect rect) {
    return inspector::MakeButton<QPushButton>(panel, name, caption, 0, rect);
}

ePtrDrillDown* MakePointerButton(AnchoredPanel& panel, const char* name, const char* caption,
                                 QRect rect) {
    return inspector::MakeButton<ePtrDrillDown>(panel, name, caption, 10, rect);
}

} // namespace

Window1::Window1(QWidget* parent) : QMainWindow(parent) {
    // The window deletes itself on close; DefaultBrowser's QPointer then turns null, so the next
    // call makes a new browser.
    setAttribute(Qt::WA_DeleteOnClose);
    AnchoredPanel& panel = inspector::SetUpInspectorWindow(*this, QSize(582, 556), "Untitled");
    CreateControls(panel);
    // The controls must exist before Event_Open fills the menu and sets the field list's headings.
    Event_Open();
}

Window1::~Window1() {
    // Removed first, so a focus-out sent while the child widgets are being destroyed does not
    // reach eRecID_LostFocus on a window already past its own destructor.
    eRecID->removeEventFilter(this);
}

Window1* Window1::DefaultBrowser() {
    // A QPointer clears itself when the browser it points to is deleted, e.g. after a close.
    static QPointer<Window1> defaultBrowser;
    if (!defaultBrowser)
        defaultBrowser = new Window1;
    return defaultBrowser;
}

void Window1::CreateControls(AnchoredPanel& panel) {
    FieldList = new QTreeWidget;
    FieldList->setObjectName("FieldList");
    FieldList->setFont(inspector::SystemFont(0));
    FieldList->setColumnCount(2);
    FieldList->setRootIsDecorated(false);
    FieldList->setItemsExpandable(false);
    FieldList->setSelectionMode(QAbstractItemView::SingleSelection);
    FieldList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FieldList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FieldList->header()->setSectionResizeMode(QHeaderView::Stretch);
    FieldList->header()->setSectionsMovable(false);
    // Holds two columns, the field row and its value. It is the only control tied to all four
    // edges, so it alone grows and shrinks with the window.
    panel.Place(*FieldList, QRect(218, 53, 326, 471),
                Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);

    TableMenu = new QComboBox;
    inspector::PlaceTopLeft(panel, *TableMenu, "TableMenu", inspector::SystemFont(0),
                            QRect(32, 13, 102, 20));

    // Right of the record ID field, which is wide enough for the highest record ID.
    btnNext = MakeButton(panel, "btnNext", ">", QRect(469, 11, 60, 22));
    // UpdateDisplay finds each pointer button by its object name, so these names must match the
    // controls the record view's pointers name.
    MakePointerButton(panel, "sNxtIdx", "", QRect(101, 189, 100, 20));
    MakePointerButton(panel, "sCurrIDX", "", QRect(101, 214, 100, 20));
    MakeLabel(panel, "sCurrIDX1", "CurrIDX:", Qt::AlignRight, true, QRect(32, 213, 57, 20));
    MakeLabel(panel, "sNxtIdx1", "NxtIDX:", Qt::AlignRight, true, QRect(32, 189, 57, 20));
    MakePointerButton(panel, "sCurrRecPtr", "", QRect(101, 239, 100, 20));
    MakeLabel(panel, "sCurrIDX11", "CurrRecPtr:", Qt::AlignRight, true, QRect(20, 239, 69, 20));
    bExport = MakeButton(panel, "bExport", "Export", QRect(32, 340, 140, 32));

    eRecID = new QLineEdit;
    eRecID->setValidator(new inspector::RecordIdValidator(eRecID));
    // Wide enough to show the highest record ID whole.
    inspector::PlaceTopLeft(panel, *eRecID, "eRecID", inspector::SystemFont(0),
                            QRect(374, 11, 90, 22));

    MakeLabel(panel, "sNxtIdx11", "Record_ID", Qt::AlignRight, false, QRect(305, 11, 57, 20));
    btnNext1 = MakeButton(panel, "btnNext1", "<<", QRect(243, 11, 60, 22));
    sRecCnt =
        MakeLabel(panel, "sRecCnt", "0 Records", Qt::AlignLeft, false, QRect(32, 35, 174, 21));
    MakePointerButton(panel, "sDataStart", "", QRect(99, 72, 100, 20));
    MakeLabel(panel, "sNxtIdx13", "DataSart:", Qt::AlignRight, false, QRect(30, 72, 57, 20));
    MakePointerButton(panel, "sDefStart", "", QRect(99, 98, 100, 20));
    MakeLabel(panel, "sNxtIdx131", "DefSart:", Qt::AlignRight, false, QRect(30, 98, 57, 20));
    MakeLabel(panel, "sIndexStart1", "IndexSart:", Qt::AlignRight, false, QRect(30, 124, 57, 20));
    MakePointerButton(panel, "sIndexStart", "", QRect(99, 124, 100, 20));
    MakePointerButton(panel, "sLastRec", "", QRect(99, 150, 100, 20));
    MakeLabel(panel, "sIndexStart11", "LastRec:", Qt::AlignRight, false, QRect(30, 150, 57, 20));
    sListIDX = MakePointerButton(panel, "sListIDX", "IDX List", QRect(145, 13, 55, 20));
    sListFAFA = MakePointerButton(panel, "sListFAFA", "FAFA List", QRect(52, 441, 100, 20));

    connect(TableMenu, &QComboBox::activated, this, &Window1::TableMenu_Change);
    connect(btnNext, &QPushButton::clicked, this, &Window1::btnNext_Action);
    connect(btnNext1, &QPushButton::clicked, this, &Window1::btnNext1_Action);
    connect(bExport, &QPushButton::clicked, this, &Window1::bExport_Action);
    // QLineEdit has no focus-out signal of its own, so leaving the record ID field is caught in
    // eventFilter.
    eRecID->installEventFilter(this);
    // Pressed comes before the button's own action, from the mouse and the keyboard alike.
    connect(sListIDX, &QPushButton::pressed, this, &Window1::sListIDX_MouseDown);
    connect(sListFAFA, &QPushButton::pressed, this, &Window1::sListFAFA_MouseDown);
}

void Window1::Event_Open() {
    // With no file open, the name list stays empty and the menu has no rows.
    if (const std::shared_ptr<MYOBFile>& file = TheApp().TheMYOBFile)
        tableNames_ = file->TableNames();
    for (const std::string& name : tableNames_)
        TableMenu->addItem(QString::fromStdString(name));
    // The browser chooses no table itself.
    TableMenu->setCurrentIndex(-1);
    FieldList->setHeaderLabels({"Field", "Value"});
    TableMenu->setFocus();
}

void Window1::TableMenu_Change(int row) {
    // An index outside the stored names, such as -1, is ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= tableNames_.size())
        return;
    const std::string& name = tableNames_[static_cast<std::size_t>(row)];
    std::shared_ptr<MYOBTable> table;
    try {
        table = TheApp().TheMYOBFile->GetTable(name);
    } catch (const std::exception&) {
        // The name came from the file's own directory; a table that still
        // cannot be read leaves the window as it was.
        Beep();
        return;
    }
    // The title and the browsing state change only after the table was read.
    setWindowTitle(QString::fromStdString(name));
    browsing_.Choose(std::move(table));
    FieldList->clear();
    // Value cells start empty. UpdateDisplay fills column 1 by position, so the items must stay in
    // the order FieldRows gives.
    for (const std::string& fieldRow : browsing_.FieldRows())
        FieldList->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(fieldRow), QString()}));
    UpdateDisplay();
}

bool Window1::TableChosen() const {
    if (browsing_.HasTable())
        return true;
    Beep();
    return false;
}

void Window1::btnNext_Action() {
    if (!TableChosen())
        return;
    // When Next answers false the display is left as it is and the window beeps.
    if (browsing_.Next())
        UpdateDisplay();
    else
        Beep();
}

void Window1::btnNext1_Action() {
    if (!TableChosen())
        return;
    browsing_.First();
    UpdateDisplay();
}

void Window1::eRecID_LostFocus() {
    std::string typed = eRecID->text().toStdString();
    // A typed value that is not positive, e.g. empty or "0", does nothing. That check comes first,
    // so no beep is given even without a table.
    if (IntegerValue(typed) <= 0 || !TableChosen())
        return;
    // A missing ID beeps, yet the display is still refreshed. eRecID then shows the ID of the
    // record the browsing state holds, replacing what was typed.
    if (browsing_.JumpTo(typed) == inspector::TableBrowsing::Jump::Missing)
        Beep();
    UpdateDisplay();
}

void Window1::bExport_Action() {
    if (!TableChosen())
        return;
    MYOBTable& table = *browsing_.Table();
    std::filesystem::path folder =
        std::filesystem::path(table.ParentFile->FileFolder).parent_path();
    inspector::ExportResult result = inspector::ExportTable(table, folder);
    // A failed export is reported as a message, not a beep.
    if (!result.written)
        TheApp().services.messages->Show(inspector::ExportFailureText(result));
}

void Window1::sListIDX_MouseDown() {
    // The IDX list gets the table copy on show, which is null before a table is chosen; the FAFA
    // list gets only its type.
    sListIDX->ListType = "IDX";
    sListIDX->TheTable = browsing_.Table();
}

void Window1::sListFAFA_MouseDown() {
    sListFAFA->ListType = "FAFA";
}

void Window1::UpdateDisplay() {
    inspector::RecordView view = browsing_.Current();
    // Values go to column 1 by index; an index with no list item is skipped.
    for (std::size_t i = 0; i < view.values.size(); ++i)
        if (QTreeWidgetItem* item = FieldList->topLevelItem(static_cast<int>(i)))
            item->setText(1, QString::fromStdString(view.values[i]));
    for (const inspector::PointerValue& pointer : view.pointers)
        findChild<ePtrDrillDown*>(pointer.control)->Stash(pointer.value);
    eRecID->setText(QString::fromStdString(view.recordID));
    sRecCnt->setText(QString::fromStdString(view.counts));
}

bool Window1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eRecID && event->type() == QEvent::FocusOut)
        eRecID_LostFocus();
    // The event is passed on rather than consumed, so the field still receives its own focus-out.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kv
