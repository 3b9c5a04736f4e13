/*
 * Implements the message box, beep and open-dialog interfaces with Qt and bundles them with the
 * system's default clock and pauser into one Services value. The three Qt objects are
 * function-local statics, so the pointers handed out stay valid after the call and every call
 * hands out the same objects.
 */
#include "app/ui/QtServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace kv {

namespace {

class QtMessageBoxes : public MessageBoxes {
  public:
    void Show(const std::string& text) override {
        // exec shows the box modally and returns only once the user dismisses it.
        QMessageBox box;
        box.setText(QString::fromStdString(text));
        box.exec();
    }
};

class QtBeeper : public Beeper {
  public:
    void Beep() override { QApplication::beep(); }
};

// "File/MYOB" with ".myo" becomes the dialog filter "File/MYOB (*.myo)".
QString FilterText(const std::vector<FileType>& types) {
    // Types "Text" with ".txt" and ".csv" and "Log" with ".log" give "Text (*.txt *.csv);;Log
    // (*.log)".
    QStringList filters;
    for (const FileType& type : types) {
        QStringList patterns;
        for (const std::string& extension : type.extensions)
            patterns << QStringLiteral("*") + QString::fromStdString(extension);
        filters << QString::fromStdString(type.name) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
    }
    return filters.join(QStringLiteral(";;"));
}

class QtOpenDialog : public OpenDialog {
  public:
    std::optional<std::string> ChooseFile(const std::string& title,
                                          const std::string& initialFolder,
                                          const std::vector<FileType>& filter) override {
        QString path =
            QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title),
                                         QString::fromStdString(initialFolder), FilterText(filter));
        // A cancelled dialog returns an empty path, which becomes no file.
        if (path.isEmpty())
            return std::nullopt;
        return path.toStdString();
    }
};

} // namespace

Services QtServices() {
    static QtMessageBoxes messages;
    static QtBeeper beeper;
    static QtOpenDialog dialog;
    // Only the clock and pauser are taken from the defaults; the other three are replaced.
    Services system = DefaultServices();
    return Services{&messages, &beeper, &dialog, system.clock, system.pauser};
}

} // namespace kv
