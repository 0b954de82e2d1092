// The yardstick for start-up with long lists: a window of the same size with
// six plain QPlainTextEdit, placed and set as the list editors are, each given
// its phrase file's whole text with setPlainText before the window shows. It
// quits once the window is shown and prints what the start-up probe prints.

#include "phrase_file.h"
#include "phrase_loader.h"
#include "quit_when_shown.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1110, 660);
    for (int number = 1; number <= 6; ++number) {
        auto *editor = new QPlainTextEdit(&window);
        editor->setGeometry(8 + (number - 1) * 184, 104, 174, 185);
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        editor->setPlainText(
            QString::fromStdU16String(vardelle::ReadPhraseFile(vardelle::PhraseFilePath(number))));
    }
    vardelle::bench::ReportShownAndQuit(window);
    window.show();
    return app.exec();
}
