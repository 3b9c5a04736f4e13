// The inspector's windows, driven offscreen: the table browser, its pointer
// buttons, the pointer peekers they open and the export alert.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "InspectorFixture.h"
#include "app/App.h"
#include "inspector/InspectorWindow.h"
#include "inspector/Window1.h"
#include "inspector/ePtrDrillDown.h"
#include "inspector/view/PeekTexts.h"
#include "inspector/view/TableExport.h"
#include "inspector/wPeeker.h"
#include "platform/Text.h"
#include "tests/support/OneMoreDescriptor.h"

namespace kv {
namespace {

class InspectorWindows : public ::testing::Test {
  protected:
    // Members are built in declaration order, so fakes_ exists before app_ takes its services and
    // folder_ exists before the file is written into it.
    InspectorWindows() : folder_(test::FreshFolder("windows")), app_(fakes_.AsServices()) {
        // WriteFile also fills layout_ with the offsets it wrote, which the tests compare against
        // the pointer buttons.
        myobw::WriteFile(test::SampleSpec(), folder_ / "Sample.myo", &layout_);
        app_.TheMYOBFile =
            MYOBFile::OpenPath((folder_ / "Sample.myo").string(), app_.services, app_);
        // The windows made by the tests read the file through the registered app, so the app is
        // registered before any of them exist.
        RegisterApp(&app_);
    }

    // QPointer is used because deleting one window can delete a peeker later in the list; that
    // pointer then reads null, and deleting null does nothing.
    ~InspectorWindows() override {
        // Deleting a window deletes the pop-ups it owns, which are top-level too.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<Window1*>(window) || qobject_cast<wPeeker*>(window))
                windows.emplace_back(window);
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        // The app is unregistered before its folder and file are removed.
        RegisterApp(nullptr);
        std::filesystem::remove_all(folder_);
    }

    // Made on the heap and shown; the destructor deletes it along with every other Window1 and
    // peeker.
    Window1& NewBrowser() {
        auto* browser = new Window1;
        browser->show();
        return *browser;
    }

    // The ASSERT returns only from this helper, so a missing table name stops the choice here and
    // the caller's checks go on to fail.
    static void Choose(Window1& browser, const QString& table) {
        auto* menu = browser.findChild<QComboBox*>("TableMenu");
        int row = menu->findText(table);
        ASSERT_GE(row, 0) << table.toStdString();
        menu->setCurrentIndex(row);
        emit menu->activated(row);
    }

    // A missing control is reported with its object name instead of an unnamed null.
    template <class T = QPushButton> static T* Control(QWidget& window, const char* name) {
        T* control = window.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    static void Click(QWidget& window, const char* name) {
        QTest::mouseClick(Control(window, name), Qt::LeftButton);
    }

    static QString RecordID(Window1& browser) {
        return Control<QLineEdit>(browser, "eRecID")->text();
    }

    // Column 1 of the field list holds the value; column 0 holds the field's name.
    static QString Value(Window1& browser, int row) {
        return Control<QTreeWidget>(browser, "FieldList")->topLevelItem(row)->text(1);
    }

    // Types into the record ID field as a user does: the field has the focus.
    static void TypeRecordId(Window1& browser, const QString& typed) {
        // Key presses reach the field only in the active window, so the test waits for activation,
        // which an offscreen platform also reports.
        browser.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
        auto* field = Control<QLineEdit>(browser, "eRecID");
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, typed);
    }

    static void TypeRecordIdAndLeave(Window1& browser, const QString& typed) {
        TypeRecordId(browser, typed);
        // Moving the focus to the table menu makes the record ID field lose it, which is what
        // triggers the jump.
        Control<QComboBox>(browser, "TableMenu")->setFocus();
    }

    static std::vector<wPeeker*> Peekers() {
        std::vector<wPeeker*> peekers;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* peeker = qobject_cast<wPeeker*>(window))
                peekers.push_back(peeker);
        return peekers;
    }

    // The one peeker that opened; none or several fail the test.
    static wPeeker& OnlyPeeker() {
        std::vector<wPeeker*> peekers = Peekers();
        EXPECT_EQ(peekers.size(), 1u);
        return *peekers.at(0);
    }

    static QString Cell(wPeeker& peeker, int row, int column) {
        auto* list = Control<QTableView>(peeker, "LPtrList");
        return list->model()->index(row, column).data().toString();
    }

    static int Rows(wPeeker& peeker) {
        return Control<QTableView>(peeker, "LPtrList")->model()->rowCount();
    }

    // Index 0 is chacc because SampleSpec adds it first.
    const myobw::TableLayout& ChaccLayout() const { return layout_.tables.at(0); }

    test::FakeServices fakes_;
    std::filesystem::path folder_;
    myobw::Layout layout_;
    App app_;
};

TEST_F(InspectorWindows, ANewBrowserListsTheTablesAndChoosesNone) {
    Window1 browser;
    EXPECT_FALSE(browser.isVisible());
    EXPECT_EQ(browser.windowTitle(), "Untitled");
    auto* menu = Control<QComboBox>(browser, "TableMenu");
    QStringList names;
    for (int i = 0; i < menu->count(); ++i)
        names << menu->itemText(i);
    EXPECT_EQ(names, QStringList({"chacc", "order", "empty", "bare", "single"}));
    EXPECT_EQ(menu->currentIndex(), -1);
    EXPECT_EQ(browser.theTable(), nullptr);
    auto* fields = Control<QTreeWidget>(browser, "FieldList");
    EXPECT_EQ(fields->headerItem()->text(0), "Field");
    EXPECT_EQ(fields->headerItem()->text(1), "Value");
    EXPECT_EQ(fields->topLevelItemCount(), 0);
    EXPECT_EQ(Control<QLabel>(browser, "sRecCnt")->text(), "0 Records");
    EXPECT_EQ(Control(browser, "sIndexStart")->text(), "");
    EXPECT_EQ(Control(browser, "sListIDX")->text(), "IDX List");
    EXPECT_NE(browser.menuBar()->findChild<QAction*>("FileNew"), nullptr);
}

// One control as laid out: where it sits, what it reads, its font and, for a
// label, its alignment.
struct LaidOut {
    const char* name;
    QRect rect;
    const char* text; // nullptr: the control has no text of its own
    int pointSize;    // 0: the system font's default size
    bool bold;
    Qt::Alignment alignment; // labels only
};

// Reading the "text" property serves labels, buttons and line edits alike; only labels are checked
// for alignment, and only its horizontal part.
void ExpectLaidOut(QWidget& window, const std::vector<LaidOut>& controls) {
    for (const LaidOut& c : controls) {
        QWidget* control = window.findChild<QWidget*>(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.rect) << c.name;
        if (c.text) {
            EXPECT_EQ(control->property("text").toString(), c.text) << c.name;
        }
        EXPECT_EQ(control->font(), inspector::SystemFont(c.pointSize, c.bold)) << c.name;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.alignment) << c.name;
        }
        EXPECT_TRUE(control->isEnabled()) << c.name;
    }
}

TEST_F(InspectorWindows, EveryBrowserControlSitsWhereTheLayoutPutsIt) {
    Window1& browser = NewBrowser();
    // The central widget's size, not the window's, because the menu bar adds to the window's
    // height.
    EXPECT_EQ(browser.centralWidget()->size(), QSize(582, 556));
    EXPECT_EQ(browser.minimumSize(), QSize(64, 64));
    EXPECT_EQ(browser.maximumSize(), QSize(32000, 32000));
    const Qt::Alignment left = Qt::AlignLeft, right = Qt::AlignRight;
    const std::vector<LaidOut> controls = {
        {"FieldList", QRect(218, 53, 326, 471), nullptr, 0, false, {}},
        {"TableMenu", QRect(32, 13, 102, 20), nullptr, 0, false, {}},
        {"btnNext", QRect(469, 11, 60, 22), ">", 0, false, {}},
        {"sNxtIdx", QRect(101, 189, 100, 20), "", 10, false, {}},
        {"sCurrIDX", QRect(101, 214, 100, 20), "", 10, false, {}},
        {"sCurrIDX1", QRect(32, 213, 57, 20), "CurrIDX:", 10, true, right},
        {"sNxtIdx1", QRect(32, 189, 57, 20), "NxtIDX:", 10, true, right},
        {"sCurrRecPtr", QRect(101, 239, 100, 20), "", 10, false, {}},
        {"sCurrIDX11", QRect(20, 239, 69, 20), "CurrRecPtr:", 10, true, right},
        {"bExport", QRect(32, 340, 140, 32), "Export", 0, false, {}},
        {"eRecID", QRect(374, 11, 90, 22), "", 0, false, {}},
        {"sNxtIdx11", QRect(305, 11, 57, 20), "Record_ID", 10, false, right},
        {"btnNext1", QRect(243, 11, 60, 22), "<<", 0, false, {}},
        {"sRecCnt", QRect(32, 35, 174, 21), "0 Records", 10, false, left},
        {"sDataStart", QRect(99, 72, 100, 20), "", 10, false, {}},
        {"sNxtIdx13", QRect(30, 72, 57, 20), "DataSart:", 10, false, right},
        {"sDefStart", QRect(99, 98, 100, 20), "", 10, false, {}},
        {"sNxtIdx131", QRect(30, 98, 57, 20), "DefSart:", 10, false, right},
        {"sIndexStart1", QRect(30, 124, 57, 20), "IndexSart:", 10, false, right},
        {"sIndexStart", QRect(99, 124, 100, 20), "", 10, false, {}},
        {"sLastRec", QRect(99, 150, 100, 20), "", 10, false, {}},
        {"sIndexStart11", QRect(30, 150, 57, 20), "LastRec:", 10, false, right},
        {"sListIDX", QRect(145, 13, 55, 20), "IDX List", 10, false, {}},
        {"sListFAFA", QRect(52, 441, 100, 20), "FAFA List", 10, false, {}},
    };
    ExpectLaidOut(browser, controls);

    // The pointer buttons are pointer buttons, holding nothing as laid out.
    int pointerButtons = 0;
    // Each pointer button starts with a zero value and no list kind until a table is chosen or it
    // is clicked.
    for (ePtrDrillDown* button : browser.findChildren<ePtrDrillDown*>()) {
        ++pointerButtons;
        EXPECT_EQ(button->DecimalVal, 0) << button->objectName().toStdString();
        EXPECT_EQ(button->ListType, "") << button->objectName().toStdString();
    }
    EXPECT_EQ(pointerButtons, 9);

    // The keyboard visits the controls that take the focus in the order they were made.
    auto takesFocus = [](QWidget* control) { return control->focusPolicy() & Qt::TabFocus; };
    std::vector<std::string> made, visited;
    for (const LaidOut& c : controls)
        if (takesFocus(browser.findChild<QWidget*>(c.name)))
            made.push_back(c.name);
    // The focus chain is walked once round from the first control; unnamed widgets, widgets of
    // other windows and controls outside the list are skipped, so only the order of the listed
    // ones counts.
    QWidget* first = browser.findChild<QWidget*>(made.front().c_str());
    visited.push_back(made.front());
    for (QWidget* at = first->nextInFocusChain(); at != first; at = at->nextInFocusChain())
        if (takesFocus(at) && at->window() == &browser && !at->objectName().isEmpty() &&
            std::ranges::find(made, at->objectName().toStdString()) != made.end())
            visited.push_back(at->objectName().toStdString());
    EXPECT_EQ(visited, made);

    auto* fields = Control<QTreeWidget>(browser, "FieldList");
    // The field list grows by the whole 100 by 50 (326 to 426 wide, 471 to 521 high), so it is
    // tied to both sides, while btnNext keeps its place.
    browser.resize(browser.size() + QSize(100, 50));
    QApplication::processEvents();
    EXPECT_EQ(fields->geometry(), QRect(218, 53, 426, 521));
    EXPECT_EQ(Control(browser, "btnNext")->geometry(), QRect(469, 11, 60, 22));
}

TEST_F(InspectorWindows, EveryPeekerControlSitsWhereTheLayoutPutsIt) {
    // OpenNew shows the peeker itself, unlike a new Window1.
    wPeeker& peeker = *wPeeker::OpenNew();
    EXPECT_TRUE(peeker.isVisible());
    EXPECT_EQ(peeker.windowTitle(), "Untitled");
    EXPECT_EQ(peeker.centralWidget()->size(), QSize(600, 400));
    EXPECT_EQ(peeker.minimumSize(), QSize(64, 64));
    EXPECT_EQ(peeker.maximumSize(), QSize(32000, 32000));
    EXPECT_EQ(peeker.Ptr, 0);
    ExpectLaidOut(peeker, {
                              {"bBack", QRect(18, 14, 35, 23), "<-", 0, false, {}},
                              {"bNext", QRect(142, 14, 35, 23), "->", 0, false, {}},
                              {"bBack1", QRect(58, 14, 35, 23), "<1", 0, false, {}},
                              {"bNext1", QRect(102, 14, 35, 23), "1>", 0, false, {}},
                              {"sLabel", QRect(244, 8, 243, 16), "", 0, false, Qt::AlignLeft},
                              {"sEndHex", QRect(29, 169, 109, 18), "", 10, false, Qt::AlignRight},
                              {"sEndDec", QRect(29, 197, 109, 18), "", 10, false, Qt::AlignRight},
                          });
    auto* list = Control<QTableView>(peeker, "LPtrList");
    EXPECT_EQ(list->geometry(), QRect(196, 34, 349, 346));
    EXPECT_EQ(list->font().family(), "courier");
    EXPECT_EQ(list->font().pixelSize(), 14);
    EXPECT_EQ(list->model()->columnCount(), 4);
    EXPECT_FALSE(list->horizontalHeader()->isVisible());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    // The list grows by 40 by 60 (349 to 389 wide, 346 to 406 high) while bNext stays where it is.
    peeker.resize(peeker.size() + QSize(40, 60));
    QApplication::processEvents();
    EXPECT_EQ(list->geometry(), QRect(196, 34, 389, 406));
    EXPECT_EQ(Control(peeker, "bNext")->geometry(), QRect(142, 14, 35, 23));
}

// Each of the three buttons beeps once, and leaving the typed field beeps a fourth time; the typed
// text stays and nothing else changes.
TEST_F(InspectorWindows, BeforeATableIsChosenTheMovesBeepAndDoNothing) {
    Window1& browser = NewBrowser();
    for (const char* button : {"btnNext", "btnNext1", "bExport"})
        Click(browser, button);
    EXPECT_EQ(fakes_.beeps, 3);
    TypeRecordIdAndLeave(browser, "5");
    EXPECT_EQ(fakes_.beeps, 4);
    EXPECT_EQ(RecordID(browser), "5");
    EXPECT_TRUE(fakes_.messages.empty());
    EXPECT_EQ(browser.windowTitle(), "Untitled");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "chacc.txt"));
}

TEST_F(InspectorWindows, ChoosingATableShowsItsFirstRecordAndPointers) {
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    EXPECT_EQ(browser.windowTitle(), "chacc");
    auto* fields = Control<QTreeWidget>(browser, "FieldList");
    ASSERT_EQ(fields->topLevelItemCount(), 5);
    EXPECT_EQ(fields->topLevelItem(1)->text(0), "Name:  [146, 31]");
    EXPECT_EQ(Value(browser, 1), "Cash");
    EXPECT_EQ(Value(browser, 4), "first note"); // the last field too
    EXPECT_EQ(RecordID(browser), "2");
    EXPECT_TRUE(Control<QLabel>(browser, "sRecCnt")->text().startsWith("4 Fields; "));
    // Each pointer button holds its own offset of the table and shows it in hexadecimal.
    const myobw::TableLayout& chacc = ChaccLayout();
    // The expected offsets come from the writer's layout; sCurrIDX is checked against the table
    // object's own currIDX.
    const std::vector<std::pair<const char*, std::uint64_t>> pointers = {
        {"sNxtIdx", 0}, // the walk that filled the record list ended after the last block
        {"sCurrIDX", static_cast<std::uint64_t>(browser.theTable()->currIDX)},
        {"sCurrRecPtr", chacc.recordOffsets[0] + 26},
        {"sDefStart", chacc.defStart},
        {"sDataStart", chacc.dataStart},
        {"sLastRec", chacc.lastRecord},
        {"sIndexStart", chacc.indexStart},
    };
    // Each button holds the offset as a number in DecimalVal and shows it as HexText.
    for (const auto& [name, offset] : pointers) {
        auto* button = Control<ePtrDrillDown>(browser, name);
        EXPECT_EQ(button->DecimalVal, static_cast<std::int64_t>(offset)) << name;
        EXPECT_EQ(button->text().toStdString(), HexText(offset)) << name;
    }
    // Distinct offsets, so the checks above tell the sDefStart and sDataStart buttons apart.
    EXPECT_NE(chacc.defStart, chacc.dataStart);
    EXPECT_EQ(fakes_.beeps, 0);
}

// Records 2, 3 and 5: two Nexts reach 5, "Loan"; a third beeps and stays on 5; "<<" goes back to
// 2, and Next then gives 3 without a beep.
TEST_F(InspectorWindows, NextBeepsAtTheEndAndFirstStartsAgain) {
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    Click(browser, "btnNext");
    Click(browser, "btnNext");
    EXPECT_EQ(Value(browser, 1), "Loan");
    Click(browser, "btnNext");
    EXPECT_EQ(fakes_.beeps, 1);
    EXPECT_EQ(RecordID(browser), "5");
    Click(browser, "btnNext1");
    EXPECT_EQ(RecordID(browser), "2");
    Click(browser, "btnNext");
    EXPECT_EQ(RecordID(browser), "3");
    EXPECT_EQ(fakes_.beeps, 1);
    Choose(browser, "chacc"); // the same table again starts at its first record
    EXPECT_EQ(RecordID(browser), "2");
}

// A jump by ID moves the shown record but not the place in the record list: after jumping to 5,
// Next gives 3, the record after the first.
TEST_F(InspectorWindows, TheRecordIdFieldJumpsWhenItLosesTheFocus) {
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    TypeRecordIdAndLeave(browser, "5");
    EXPECT_EQ(Value(browser, 1), "Loan");
    EXPECT_EQ(fakes_.beeps, 0);
    Click(browser, "btnNext"); // goes on from the place in the record list
    EXPECT_EQ(RecordID(browser), "3");

    // An ID with no record beeps and leaves the shown record as it was; "005" is not taken as 5
    // and also beeps, while "0" neither beeps nor changes the typed text.
    TypeRecordIdAndLeave(browser, "9");
    EXPECT_EQ(fakes_.beeps, 1);
    EXPECT_EQ(RecordID(browser), "3");
    TypeRecordIdAndLeave(browser, "005");
    EXPECT_EQ(fakes_.beeps, 2);
    EXPECT_EQ(RecordID(browser), "3");
    TypeRecordIdAndLeave(browser, "0");
    EXPECT_EQ(fakes_.beeps, 2);
    EXPECT_EQ(RecordID(browser), "0");
}

// Whether a line edit shows its whole text unscrolled: the text, one point and
// the cursor fit between its frame and the two points it keeps free on either side.
bool ShowsWholeText(QLineEdit& field) {
    constexpr int kSideMargin = 2;
    QStyle& style = *field.style();
    QStyleOptionFrame frame;
    frame.initFrom(&field);
    frame.lineWidth = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &field);
    const int room =
        style.subElementRect(QStyle::SE_LineEditContents, &frame, &field).width() - 2 * kSideMargin;
    const int cursor = style.pixelMetric(QStyle::PM_TextCursorWidth, &frame, &field);
    return field.fontMetrics().horizontalAdvance(field.text()) + 1 + cursor <= room;
}

// Record IDs take four bytes: a file may hold any of them, far apart.
TEST_F(InspectorWindows, EveryRecordIdAFileCanHoldIsReachedByTypingIt) {
    myobw::FileSpec spec;
    myobw::Table table;
    table.name = "large";
    table.fields = {myobw::Field::Id(), myobw::Field::Text("Name")};
    table.records = {myobw::Record{7, "seven"}, myobw::Record{2500000, "two and a half million"},
                     myobw::Record{4294967295LL, "the highest"}};
    spec.tables.push_back(table);
    // The app's file is replaced before the browser is made, so the browser's table menu lists
    // "large".
    app_.TheMYOBFile =
        MYOBFile::OpenBuffer(test::AsText(myobw::WriteBytes(spec)), app_.services, app_);
    Window1& browser = NewBrowser();
    Choose(browser, "large");

    TypeRecordIdAndLeave(browser, "2500000");
    EXPECT_EQ(Value(browser, 1).toStdString(), "two and a half million");
    EXPECT_EQ(RecordID(browser).toStdString(), "2500000");
    TypeRecordIdAndLeave(browser, "4294967295");
    EXPECT_EQ(Value(browser, 1).toStdString(), "the highest");
    EXPECT_EQ(fakes_.beeps, 0);
    EXPECT_TRUE(ShowsWholeText(*Control<QLineEdit>(browser, "eRecID")))
        << "the highest ID shows whole";
}

// Digits only, and never past the highest record ID: a keystroke that would go
// past it is refused.
TEST_F(InspectorWindows, TheRecordIdFieldTakesDigitsUpToTheHighestRecordId) {
    // Each entry is what was typed and what the field then shows.
    struct Typing {
        const char* typed;
        const char* shown;
    };
    // "42949672951": the eleventh digit is refused. "4294967296" and "9999999999": the last digit
    // would pass 4294967295 and is refused. "25x0-0 000": the non-digits and the space are
    // dropped. "00000000005": the 5 would be an eleventh character and is refused, although the
    // value stays small.
    const Typing cases[] = {
        {"4294967295", "4294967295"},  {"42949672951", "4294967295"}, {"4294967296", "429496729"},
        {"9999999999", "999999999"},   {"25x0-0 000", "2500000"},     {"0000000005", "0000000005"},
        {"00000000005", "0000000000"},
    };
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    for (const Typing& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeRecordId(browser, c.typed);
        EXPECT_EQ(RecordID(browser).toStdString(), c.shown);
    }
}

// A press on a button leaves the focus in the record ID field, so the typed ID
// is not jumped to on the way: a pointer button opens the offset it showed.
TEST_F(InspectorWindows, APressedButtonActsOnWhatTheWindowShowed) {
    // The typed 5 is never jumped to, so the button still holds the first record's offset, the
    // same offset that the window showed.
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    TypeRecordId(browser, "5");
    auto* pointer = Control<ePtrDrillDown>(browser, "sCurrRecPtr");
    std::int64_t shown = pointer->DecimalVal;
    QTest::mouseClick(pointer, Qt::LeftButton);
    EXPECT_EQ(OnlyPeeker().Ptr, shown);
    EXPECT_EQ(shown, static_cast<std::int64_t>(ChaccLayout().recordOffsets.at(0) + 26));
}

TEST_F(InspectorWindows, ATableWithoutFieldDefinitionsShowsNoRecordId) {
    Window1& browser = NewBrowser();
    // bare has no field definitions, so the field list and record ID stay empty.
    Choose(browser, "bare");
    EXPECT_EQ(Control<QTreeWidget>(browser, "FieldList")->topLevelItemCount(), 0);
    EXPECT_EQ(RecordID(browser), "");
}

TEST_F(InspectorWindows, ATableWithoutRecordsShowsItsFieldsWithEmptyValues) {
    Window1& browser = NewBrowser();
    Choose(browser, "empty");
    ASSERT_EQ(Control<QTreeWidget>(browser, "FieldList")->topLevelItemCount(), 2);
    EXPECT_EQ(Value(browser, 0), "");
    EXPECT_EQ(Value(browser, 1), "");
    EXPECT_EQ(RecordID(browser), "");
    // With no records, Next beeps but "<<" does not, and the record ID stays empty.
    Click(browser, "btnNext");
    EXPECT_EQ(fakes_.beeps, 1);
    Click(browser, "btnNext1");
    EXPECT_EQ(fakes_.beeps, 1);
    EXPECT_EQ(RecordID(browser), "");
}

TEST_F(InspectorWindows, AFileWithoutTablesGivesAnEmptyTableMenu) {
    // An empty FileSpec gives a file with no tables; a browser made afterwards has an empty menu.
    app_.TheMYOBFile = MYOBFile::OpenBuffer(test::AsText(myobw::WriteBytes(myobw::FileSpec{})),
                                            app_.services, app_);
    ASSERT_TRUE(app_.TheMYOBFile->TableNames().empty());
    Window1& browser = NewBrowser();
    EXPECT_EQ(Control<QComboBox>(browser, "TableMenu")->count(), 0);
}

// Each browser has its own table object, so two Nexts in the first (2 to 5) leave the second on 2.
TEST_F(InspectorWindows, TwoBrowsersKeepSeparateCursors) {
    Window1& first = NewBrowser();
    Window1& second = NewBrowser();
    Choose(first, "chacc");
    Choose(second, "chacc");
    Click(first, "btnNext");
    Click(first, "btnNext");
    EXPECT_EQ(RecordID(first), "5");
    EXPECT_EQ(RecordID(second), "2");
    Click(second, "btnNext");
    EXPECT_EQ(RecordID(second), "3");
    EXPECT_NE(first.theTable(), second.theTable());
}

// Each click opens its own peeker; the title reads "table [button]: decimal - #hex", and the peek
// starts at the offset with 16 rows.
TEST_F(InspectorWindows, APointerButtonOpensAHexPeekTitledAfterItsWindow) {
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    Click(browser, "sIndexStart");
    Click(browser, "sIndexStart");
    ASSERT_EQ(Peekers().size(), 2u);
    wPeeker& peeker = *Peekers()[0];
    std::int64_t offset = static_cast<std::int64_t>(ChaccLayout().indexStart);
    EXPECT_EQ(peeker.windowTitle().toStdString(),
              "chacc [sIndexStart]: " + std::to_string(offset) + " - #" + HexText(offset));
    EXPECT_TRUE(peeker.isVisible());
    EXPECT_EQ(peeker.Ptr, offset);
    EXPECT_EQ(Rows(peeker), 16);
    EXPECT_EQ(Cell(peeker, 0, 0).toStdString(), HexText(offset));
}

// With no table chosen, the title uses "Untitled" and the offset is 0.
TEST_F(InspectorWindows, PointerButtonsBeforeATableOpenAPeekAtZero) {
    Window1& browser = NewBrowser();
    Click(browser, "sDataStart");
    EXPECT_EQ(OnlyPeeker().windowTitle(), "Untitled [sDataStart]: 0 - #0");
}

// Three records at two entries per block give two index blocks, so two rows; the last block's next
// pointer, in column 1, is zero.
TEST_F(InspectorWindows, IdxListShowsTheChainOfTheWindowsTable) {
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    Click(browser, "sListIDX");
    wPeeker& peeker = OnlyPeeker();
    EXPECT_EQ(peeker.windowTitle(), "IDX List");
    EXPECT_EQ(Rows(peeker), 2);
    EXPECT_EQ(Cell(peeker, 1, 1), "00000000");
    EXPECT_EQ(Control<QLabel>(peeker, "sLabel")->text(), "chacc: 2 index blocks");
    // These two paging buttons are hidden while the peeker shows a list.
    EXPECT_FALSE(Control(peeker, "bBack")->isVisible());
    EXPECT_FALSE(Control(peeker, "bNext1")->isVisible());

    // The last block's row leads to offset 0, titled after that block.
    auto* list = Control<QTableView>(peeker, "LPtrList");
    QPoint lastRow = list->visualRect(list->model()->index(1, 0)).center();
    // A single click selects the row before the double-click follows it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lastRow);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, lastRow);
    ASSERT_EQ(Peekers().size(), 2u);
    wPeeker* followed = Peekers()[0] == &peeker ? Peekers()[1] : Peekers()[0];
    std::string lastBlock = HexText(ChaccLayout().blocks.at(1));
    EXPECT_EQ(followed->windowTitle().toStdString(), "From Ptr @ #" + lastBlock + ": 0 - #0");
    EXPECT_EQ(followed->Ptr, 0);
}

// Without a table there is no chain: a beep, no rows, and the peeker keeps its paging buttons.
TEST_F(InspectorWindows, IdxListWithoutATableBeepsAndStaysEmpty) {
    Window1& browser = NewBrowser();
    Click(browser, "sListIDX");
    wPeeker& peeker = OnlyPeeker();
    EXPECT_EQ(fakes_.beeps, 1);
    EXPECT_EQ(peeker.windowTitle(), "Untitled");
    EXPECT_EQ(Rows(peeker), 0);
    EXPECT_TRUE(Control(peeker, "bBack")->isVisible());
}

TEST_F(InspectorWindows, TheListButtonsTakeTheirKindFromTheKeyboardToo) {
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    auto* idx = Control(browser, "sListIDX");
    idx->setFocus();
    // Space activates a focused button like a click, so each list button opens its own kind of
    // list from the keyboard too.
    QTest::keyClick(idx, Qt::Key_Space);
    EXPECT_EQ(OnlyPeeker().windowTitle(), "IDX List");
    // The first list's peeker is closed so that OnlyPeeker finds just the FAFA one below.
    delete Peekers()[0];

    auto* fafa = Control(browser, "sListFAFA");
    fafa->setFocus();
    QTest::keyClick(fafa, Qt::Key_Space);
    EXPECT_TRUE(Control<QLabel>(OnlyPeeker(), "sLabel")->text().endsWith(" fafa blocks"));
}

TEST_F(InspectorWindows, FafaListListsTheMarksOfTheWholeFile) {
    Window1& browser = NewBrowser();
    // The FAFA list scans the whole file, so it works with no table chosen.
    Click(browser, "sListFAFA");
    wPeeker& peeker = OnlyPeeker();
    int rows = Rows(peeker);
    EXPECT_GE(rows, 3);
    EXPECT_EQ(Control<QLabel>(peeker, "sLabel")->text(), QString::number(rows) + " fafa blocks");
    EXPECT_EQ(Cell(peeker, 0, 0), "1");
    EXPECT_FALSE(Control(peeker, "bNext")->isVisible());
}

// Back from 0 computes -64, which the title shows as 64-bit two's complement hex, while Ptr is
// clamped to 0; Next gives 64, "1>" gives 65, "<1" back to 64, and row 0 starts at hex 40.
TEST_F(InspectorWindows, ThePeekersButtonsPageAndClampAtZero) {
    wPeeker& peeker = *wPeeker::OpenNew();
    peeker.Populate("Start", 0, "", nullptr);
    Click(peeker, "bBack");
    EXPECT_EQ(peeker.windowTitle(), "Previous : -64 - #FFFFFFFFFFFFFFC0");
    EXPECT_EQ(peeker.Ptr, 0);
    Click(peeker, "bNext");
    EXPECT_EQ(peeker.windowTitle(), "Next : 64 - #40");
    Click(peeker, "bNext1");
    EXPECT_EQ(peeker.Ptr, 65);
    Click(peeker, "bBack1");
    EXPECT_EQ(peeker.Ptr, 64);
    EXPECT_EQ(Cell(peeker, 0, 0), "40");
}

TEST_F(InspectorWindows, ListKindsIgnoreLetterCaseAndUnknownKindsChangeNothing) {
    wPeeker& peeker = *wPeeker::OpenNew();
    // "Fafa" still opens the FAFA list, since kinds ignore letter case; "list" is not a kind and
    // leaves the second peeker untitled and empty.
    peeker.Populate("x", 0, "Fafa", nullptr);
    EXPECT_GE(Rows(peeker), 3);
    wPeeker& other = *wPeeker::OpenNew();
    other.Populate("x", 0, "list", nullptr);
    EXPECT_EQ(other.windowTitle(), "Untitled");
    EXPECT_EQ(Rows(other), 0);
}

TEST_F(InspectorWindows, ARowPressShowsItsValueReversedAndADoubleClickFollowsIt) {
    wPeeker& peeker = *wPeeker::OpenNew();
    peeker.Populate("Start", 0, "", nullptr);
    auto* list = Control<QTableView>(peeker, "LPtrList");
    QPoint firstRow = list->visualRect(list->model()->index(0, 1)).center();
    // Column 2 of the first row holds the value that a click reverses and a double-click follows.
    std::int64_t byteCount = IntegerValue(Cell(peeker, 0, 2).toStdString());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, firstRow);
    // The label shows the value's four bytes in reverse order, in decimal and as eight hex digits.
    std::uint32_t reversed = inspector::ByteSwapped32(byteCount);
    EXPECT_EQ(Control<QLabel>(peeker, "sEndDec")->text(), QString::number(reversed));
    EXPECT_EQ(Control<QLabel>(peeker, "sEndHex")->text().toStdString(),
              inspector::EightDigitHex(reversed));

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, firstRow);
    ASSERT_EQ(Peekers().size(), 2u);
    wPeeker* followed = Peekers()[0] == &peeker ? Peekers()[1] : Peekers()[0];
    EXPECT_EQ(followed->windowTitle().toStdString(),
              "From Ptr @ #0: " + std::to_string(byteCount) + " - #" + HexText(byteCount));
    // The followed peeker starts 63 bytes before the target, or at 0: a byte count of 100 gives
    // 100 + 1 - 64 = 37.
    EXPECT_EQ(followed->Ptr, std::max<std::int64_t>(0, byteCount + 1 - 64));
}

TEST_F(InspectorWindows, ExportWritesTheTableBesideTheFile) {
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    Click(browser, "btnNext");
    // The export writes "<table>.txt" into the folder of the opened file, with a tab-separated
    // header of Offset, RecordID and the field names.
    Click(browser, "bExport");
    EXPECT_TRUE(fakes_.messages.empty());
    std::string written = test::ReadWhole(folder_ / "chacc.txt");
    EXPECT_TRUE(written.starts_with("Offset\tRecordID\tName\tBalance\tType\tNote\n")) << written;
    EXPECT_EQ(RecordID(browser), "3"); // the window is not refreshed
    Click(browser, "btnNext");
    // The export walked the window's record list to its end, so the next Next beeps, and "<<"
    // starts again at 2.
    EXPECT_EQ(fakes_.beeps, 1); // the export read the record list to its end
    Click(browser, "btnNext1");
    EXPECT_EQ(RecordID(browser), "2");
}

TEST_F(InspectorWindows, AnExportThatCannotBeWrittenShowsTheAlertAndKeepsTheEarlierOne) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers check a virtual call through a pipe of their own, which
    // the descriptor limit below leaves no room for; the normal build runs it.
    GTEST_SKIP() << "the descriptor limit leaves the sanitizers no pipe for their own checks";
#endif
    Window1& browser = NewBrowser();
    Choose(browser, "chacc");
    // A first export succeeds, so there is an earlier file whose content the failed export must
    // leave as it was.
    Click(browser, "bExport");
    const std::string earlier = test::ReadWhole(folder_ / "chacc.txt");
    Click(browser, "btnNext");
    {
        // The folder opens; the export's file cannot be made.
        test::OneMoreDescriptor folderOnly;
        Click(browser, "bExport");
    }
    // Exactly one message is shown, built from the file name and the system's text for EMFILE.
    EXPECT_EQ(fakes_.messages,
              std::vector<std::string>{std::string("Could not create file: chacc.txt "
                                                   "(chacc.txt cannot be made there: ") +
                                       std::strerror(EMFILE) + ")"});
    EXPECT_EQ(test::ReadWhole(folder_ / "chacc.txt"), earlier);
}

TEST_F(InspectorWindows, TheDefaultBrowserIsMadeOnceAndStaysHidden) {
    // Repeated calls return the same window, and it is never shown.
    Window1* made = Window1::DefaultBrowser();
    EXPECT_EQ(Window1::DefaultBrowser(), made);
    EXPECT_FALSE(made->isVisible());
}

} // namespace
} // namespace kv
