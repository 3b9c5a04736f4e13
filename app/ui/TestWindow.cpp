/*
 * Builds the settings window's controls at fixed design positions on an AnchoredPanel, wires their
 * signals, then fills the popups from the app's state and clock. Controls are found again by
 * objectName through Find, so the names given in _CreateControls0 must match the accessors.
 * Pressing "Convert File" copies the year-end date, the cut-off text and the open-file choice into
 * App, runs ProcessAll with the status label, and when the run logged anything, grows the window
 * to show the log.
 */
#include "app/ui/TestWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/App.h"
#include "app/SettingsRules.h"
#include "app/ui/AnchoredPanel.h"
#include "app/ui/ButtonFocus.h"
#include "app/ui/MenuBar1.h"
#include "app/ui/QtStatusLabel.h"
#include "bridge/KorvaneApplication.h"
#include "platform/DateText.h"
#include "reader/MYOBFile.h"

namespace kv {

namespace {

constexpr QSize kDesignSize(540, 285);
// With the log tied to all edges, its 20 pixels grow to 220 and the bottom-anchored buttons move
// from 238 to 438 as the content goes from 285 to 485 high.
constexpr int kLogGrowth = 200;

const char* const kYearTip =
    "This is the year in which the current financial/fiscal year in your MYOB data file ends. "
    "For example, if your end-of-year is 30-Jun-11, you will set this to 2011, even if you are "
    "operating after this date and haven't rolled your financial year. ";
const char* const kMonthTip =
    "This is the last month of your financial/fiscal year, as specificied in your MYOB file.";
const char* const kUseOpenTip =
    "Turn this on if you want to use the currently open Korvane file to transfer your data into";
const char* const kIgnoreUnpresTip =
    "Turn this on if you want to exclude unpresented payments/receipts before a specific date. "
    "This is useful if you have old, unreconciled bank transactions in your AccountEdge/MYOB "
    "file.";
const char* const kUnpresDateTip =
    "Any unpresented bank transactions with a date before this date will be excluded.";

const char* const kNoKorvaneFile = "No Korvane file is open";
const char* const kNoCustomPlugins =
    "Failed to create custom plug-ins. Please click the `Make a Custom Plug-ins folder` button "
    "on the Housejeeping tab of the Korvane Navigator and try again";

const Anchors kLeftTop = Anchor::Left | Anchor::Top;
const Anchors kButtonAnchors = Anchor::Left | Anchor::Right | Anchor::Bottom;
const Anchors kAllEdges = Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom;

// The layout counts in points of 1/72 inch, as screens of 72 dpi show them:
// one point is one pixel here, so texts keep to the controls laid out for them.
void SetFontSize(QWidget& control, int points) {
    QFont font = control.font();
    // A pixel size makes 13 points give 13 pixels whatever the screen's dpi.
    font.setPixelSize(points);
    control.setFont(font);
}

constexpr int kSystemFontSize = 13;

void SetWhiteBackground(QWidget& control) {
    QPalette palette = control.palette();
    // Base and Text are set together so the text stays dark on white under any theme.
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    control.setPalette(palette);
}

// A control tied to the window's left and top edges, with its tooltip.
template <class Control>
Control* PlaceWithTip(AnchoredPanel& panel, const char* name, QRect rect, const char* tip) {
    // Made without a parent; Place reparents it to the panel, which then owns it.
    auto* control = new Control;
    control->setObjectName(QString::fromUtf8(name));
    control->setToolTip(QString::fromUtf8(tip));
    panel.Place(*control, rect, kLeftTop);
    return control;
}

struct LabelSpec {
    const char* name;
    const char* text;
    QRect rect;
    int fontSize; // 0: the system's size
    bool multiLine;
    Qt::Alignment alignment;
};

} // namespace

// The panel must exist before the controls, and the menu bar before FitWindowToContent measures
// it; the two open steps fill controls that must already exist.
TestWindow::TestWindow(App& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    Layout();
    CreateControls();
    InstallMenuBar1(*this);
    FitWindowToContent();
    sVersion_Open();
    Event_Open();
}

void TestWindow::Layout() {
    setObjectName(QStringLiteral("TestWindow"));
    setWindowTitle(QStringLiteral("Conversion Settings"));
    // No close, minimise or maximise button; the program alone changes the size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetFontSize(*this, kSystemFontSize);
    panel_ = new AnchoredPanel(kDesignSize, this);
    setCentralWidget(panel_);
}

void TestWindow::CreateControls() {
    _CreateControls0();
}

void TestWindow::_CreateControls0() {
    auto placeLabel = [this](const LabelSpec& spec) {
        auto* label = new QLabel(QString::fromUtf8(spec.text));
        label->setObjectName(QString::fromUtf8(spec.name));
        label->setWordWrap(spec.multiLine);
        // Top alignment starts wrapped captions at the top of their rectangle.
        label->setAlignment(spec.alignment | Qt::AlignTop);
        if (spec.fontSize)
            SetFontSize(*label, spec.fontSize);
        panel_->Place(*label, spec.rect, kLeftTop);
        return label;
    };
    auto placeButton = [this](const char* name, const char* caption, QRect rect) {
        auto* button = new QPushButton(QString::fromUtf8(caption));
        button->setObjectName(QString::fromUtf8(name));
        // With no default button, Return in a text field never presses one.
        button->setAutoDefault(false);
        button->setDefault(false);
        TakeFocusFromTabOnly(*button);
        // The buttons keep their width and move down when the log grows the height.
        panel_->Place(*button, rect, kButtonAnchors);
        return button;
    };
    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment right = Qt::AlignRight;

    QLabel* useOpenLabel = placeLabel({"sFileName13", "Use currently open Korvane file",
                                       QRect(201, 108, 190, 23), 10, true, left});
    QLabel* ignoreLabel = placeLabel({"sFileName14", "Ignore Unpresented Items before",
                                      QRect(202, 131, 190, 23), 10, true, left});
    QPushButton* process = placeButton("bProcess", "Convert File", QRect(350, 238, 166, 27));
    placeLabel({"sFileName", "Untitled", QRect(22, 16, 418, 18), 0, false, left});
    QComboBox* year = PlaceWithTip<QComboBox>(*panel_, "mYear", QRect(173, 67, 90, 26), kYearTip);
    placeLabel(
        {"sFileName1", "Current Fin Year Ends In:", QRect(25, 76, 142, 15), 10, false, right});
    QComboBox* month =
        PlaceWithTip<QComboBox>(*panel_, "mMonth", QRect(404, 67, 90, 26), kMonthTip);
    placeLabel(
        {"sFileName11", "Last Month in Fin Year:", QRect(276, 76, 122, 15), 10, false, right});
    // Its room reaches down to the run log and across to the popups' right edge:
    // a status too long for one line wraps there.
    placeLabel({"sStatus", "", QRect(148, 160, 346, 42), 0, true, left});
    // The placeholder text is replaced by sVersion_Open.
    placeLabel({"sVersion", "v0.0", QRect(472, 7, 48, 12), 9, false, right});
    QPushButton* quit = placeButton("bQuit", "Finished", QRect(22, 238, 166, 27));

    auto* log = new QPlainTextEdit;
    log->setObjectName(QStringLiteral("eLog"));
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetFontSize(*log, 10);
    SetWhiteBackground(*log);
    // Hidden until ShowErrorLog, but placed now so it grows with the panel.
    log->setVisible(false);
    // The only control tied to top and bottom, so it takes all the height the log adds.
    panel_->Place(*log, QRect(51, 202, 428, 20), kAllEdges);

    placeLabel({"sFileName12",
                "Specify the following financial/fiscal year settings from your "
                "Accountedge/MYOB data file and click \"Convert File\".",
                QRect(23, 42, 495, 23), 10, true, left});
    QCheckBox* useOpen =
        PlaceWithTip<QCheckBox>(*panel_, "CUseOpen", QRect(179, 105, 268, 20), kUseOpenTip);
    QCheckBox* ignore = PlaceWithTip<QCheckBox>(*panel_, "CIgnoreUnpres", QRect(179, 127, 216, 20),
                                                kIgnoreUnpresTip);

    auto* cutOff =
        PlaceWithTip<QLineEdit>(*panel_, "eUnpresDate", QRect(404, 126, 90, 22), kUnpresDateTip);
    // Off until the ignore box is ticked; CIgnoreUnpres_Action turns it on and off.
    cutOff->setEnabled(false);
    SetWhiteBackground(*cutOff);

    // The captions stand beside their boxes, over the boxes' areas.
    useOpenLabel->raise();
    ignoreLabel->raise();
    // Mouse presses pass through the captions to the checkboxes beneath them.
    useOpenLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    ignoreLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Keyboard order of the controls that take the focus.
    QWidget* order[] = {process, year, month, quit, log, useOpen, ignore, cutOff};
    // Each control is chained to the next, from "Convert File" through to the cut-off field.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(process, &QPushButton::clicked, this, &TestWindow::bProcess_Action);
    // Connected before Event_Open, so filling the popup fires this too; row 0 leaves the button
    // off.
    connect(month, &QComboBox::currentIndexChanged, this, &TestWindow::mMonth_Change);
    connect(quit, &QPushButton::clicked, this, &TestWindow::bQuit_Action);
    connect(ignore, &QCheckBox::toggled, this, &TestWindow::CIgnoreUnpres_Action);
    // The cut-off field's focus-out reaches eventFilter, which runs eUnpresDate_LostFocus.
    cutOff->installEventFilter(this);
}

template <class Control> Control* TestWindow::Find(const char* name) const {
    // findChild searches all descendants and gives null when no control has the name.
    return findChild<Control*>(QString::fromUtf8(name));
}

QLabel* TestWindow::sFileName13() const {
    return Find<QLabel>("sFileName13");
}
QLabel* TestWindow::sFileName14() const {
    return Find<QLabel>("sFileName14");
}
QPushButton* TestWindow::bProcess() const {
    return Find<QPushButton>("bProcess");
}
QLabel* TestWindow::sFileName() const {
    return Find<QLabel>("sFileName");
}
QComboBox* TestWindow::mYear() const {
    return Find<QComboBox>("mYear");
}
QLabel* TestWindow::sFileName1() const {
    return Find<QLabel>("sFileName1");
}
QComboBox* TestWindow::mMonth() const {
    return Find<QComboBox>("mMonth");
}
QLabel* TestWindow::sFileName11() const {
    return Find<QLabel>("sFileName11");
}
QLabel* TestWindow::sStatus() const {
    return Find<QLabel>("sStatus");
}
QLabel* TestWindow::sVersion() const {
    return Find<QLabel>("sVersion");
}
QPushButton* TestWindow::bQuit() const {
    return Find<QPushButton>("bQuit");
}
QPlainTextEdit* TestWindow::eLog() const {
    return Find<QPlainTextEdit>("eLog");
}
QLabel* TestWindow::sFileName12() const {
    return Find<QLabel>("sFileName12");
}
QCheckBox* TestWindow::CUseOpen() const {
    return Find<QCheckBox>("CUseOpen");
}
QCheckBox* TestWindow::CIgnoreUnpres() const {
    return Find<QCheckBox>("CIgnoreUnpres");
}
QLineEdit* TestWindow::eUnpresDate() const {
    return Find<QLineEdit>("eUnpresDate");
}

QSize TestWindow::ContentSize() const {
    return panel_->size();
}

void TestWindow::FitWindowToContent() {
    // Panel size plus the menu bar's preferred height; called again after the log grows the panel.
    setFixedSize(panel_->size() + QSize(0, menuBar()->sizeHint().height()));
}

bool TestWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on, so the field handles its own focus-out too.
    if (watched == eUnpresDate() && event->type() == QEvent::FocusOut)
        eUnpresDate_LostFocus();
    return QMainWindow::eventFilter(watched, event);
}

void TestWindow::Event_Open() {
    // Without a data file the label keeps "Untitled".
    if (app_.TheMYOBFile)
        sFileName()->setText(QString::fromStdString(app_.TheMYOBFile->FileName));
    for (const std::string& year : YearRows(app_.services.clock->Now()))
        mYear()->addItem(QString::fromStdString(year));
    // For a current year Y the rows run Y-10 to Y+2, thirteen rows, and row 10 is Y.
    mYear()->setCurrentIndex(kCurrentYearRow);
    for (const std::string& month : MonthRows())
        mMonth()->addItem(QString::fromStdString(month));
    // Row 0, "--", chooses no month, so "Convert File" stays off until a month is picked.
    mMonth()->setCurrentIndex(0);
    bProcess()->setEnabled(false);
}

void TestWindow::sVersion_Open() {
    sVersion()->setText(QString::fromUtf8(App::kShortVersion));
}

void TestWindow::EnableWhenMonthChosen() {
    bProcess()->setEnabled(mMonth()->currentIndex() > 0);
}

void TestWindow::mMonth_Change() {
    EnableWhenMonthChosen();
}

void TestWindow::CIgnoreUnpres_Action() {
    Date today = app_.services.clock->Now();
    bool on = CIgnoreUnpres()->isChecked();
    QLineEdit* field = eUnpresDate();
    field->setEnabled(on);
    // Clearing the box empties the field and turns "Convert File" back on if a month is chosen,
    // undoing the disable an invalid entry left.
    if (!on) {
        field->clear();
        EnableWhenMonthChosen();
    } else if (IsNoCutOffText(field->text().toStdString())) {
        field->setText(QString::fromStdString(AbbreviatedDateText(today)));
        EnableWhenMonthChosen();
    }
}

void TestWindow::eUnpresDate_LostFocus() {
    QLineEdit* field = eUnpresDate();
    // A text that does not parse becomes "invalid date", which CutOffText treats as no cut-off;
    // the button stays off until the month popup or the box changes.
    std::optional<Date> date = ParseDate(field->text().toStdString());
    if (date) {
        // A valid entry is rewritten in the abbreviated form.
        field->setText(QString::fromStdString(AbbreviatedDateText(*date)));
    } else {
        field->setText(QStringLiteral("invalid date"));
        bProcess()->setEnabled(false);
    }
}

void TestWindow::bQuit_Action() {
    // Exits with 0; RunConverter turns that into the session's final status.
    QCoreApplication::exit(0);
}

bool TestWindow::OpenKorvaneFileReady() {
    // An empty document path means no document is open to convert into.
    if (app_.kv->Evaluate("platformdocumentpath", true).empty()) {
        app_.services.messages->Show(kNoKorvaneFile);
        return false;
    }
    if (app_.kv->makeCustomPlugins().empty()) {
        app_.services.messages->Show(kNoCustomPlugins);
        return false;
    }
    return true;
}

void TestWindow::bProcess_Action() {
    std::string yearText = mYear()->currentText().toStdString();
    int monthRow = mMonth()->currentIndex();
    // Stays off after the run, or after a failed check, until the month popup or the ignore box
    // changes.
    bProcess()->setEnabled(false);
    // Month row 6 ("Jun") gives June's last day, the 30th, of the chosen year.
    app_.MYOBEndDate = YearEndDate(yearText, monthRow, app_.services.clock->Now());
    app_.UnpresDate = CutOffText(CIgnoreUnpres()->isChecked(), eUnpresDate()->text().toStdString());
    // Taken at every press: a run with the box cleared makes its own Korvane file.
    app_.UseOpenKVFile = CUseOpen()->isChecked();
    if (app_.UseOpenKVFile && !OpenKorvaneFileReady())
        return;
    // The wrapper lives only for this run and writes straight into the sStatus label.
    QtStatusLabel status(*sStatus());
    app_.ProcessAll(status);
    // The log is shown only when the run wrote to it.
    if (!app_.LogTxt.empty())
        ShowErrorLog();
}

void TestWindow::ShowErrorLog() {
    // Adds kLogGrowth to the current height, so each run that logs adds it again.
    panel_->SetContentSize(panel_->size() + QSize(0, kLogGrowth));
    FitWindowToContent();
    eLog()->setPlainText(QStringLiteral("Error Log\n") + QString::fromStdString(app_.LogTxt));
    eLog()->setVisible(true);
}

} // namespace kv
