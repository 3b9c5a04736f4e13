#pragma once
// The "Conversion Settings" window: the year and last month of the financial
// year, the two options, "Convert File" and the status of the running step;
// afterwards the run log when the run logged anything.

#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {

class App;
class AnchoredPanel;

class TestWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit TestWindow(App& app, QWidget* parent = nullptr);

    // The controls, by their names.
    QLabel* sFileName13() const;
    QLabel* sFileName14() const;
    QPushButton* bProcess() const;
    QLabel* sFileName() const;
    QComboBox* mYear() const;
    QLabel* sFileName1() const;
    QComboBox* mMonth() const;
    QLabel* sFileName11() const;
    QLabel* sStatus() const;
    QLabel* sVersion() const;
    QPushButton* bQuit() const;
    QPlainTextEdit* eLog() const;
    QLabel* sFileName12() const;
    QCheckBox* CUseOpen() const;
    QCheckBox* CIgnoreUnpres() const;
    QLineEdit* eUnpresDate() const;

    // The window's own area (without the menu bar), whose height the run log grows.
    QSize ContentSize() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Layout();
    void CreateControls();
    void _CreateControls0();

    void bProcess_Action();
    void mMonth_Change();
    void sVersion_Open();
    void bQuit_Action();
    void CIgnoreUnpres_Action();
    void eUnpresDate_LostFocus();
    void Event_Open();
    void ShowErrorLog();

    // The window holds its content and the menu bar; the user cannot resize it.
    void FitWindowToContent();
    // "Convert File" is on exactly when a month is chosen.
    void EnableWhenMonthChosen();
    // The checks of "Use currently open Korvane file"; false after their message.
    bool OpenKorvaneFileReady();

    template <class Control> Control* Find(const char* name) const;

    App& app_;
    AnchoredPanel* panel_ = nullptr;
};

} // namespace kv
