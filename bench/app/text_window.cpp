// The yardstick for start-up: the smallest Qt window that shows the same
// text, a window of the same size with one QPlainTextEdit holding the six
// phrase files one after the other, a combo box and two buttons. It quits
// once the window is shown and prints what the start-up probe prints.

#include "phrase_file.h"
#include "phrase_loader.h"
#include "quit_when_shown.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1110, 660);
    auto *kind = new QComboBox(&window);
    kind->setGeometry(8, 8, 174, 21);
    kind->addItems({QStringLiteral("Положительный"), QStringLiteral("Отрицательный")});
    auto *one = new QPushButton(QStringLiteral("Один отзыв"), &window);
    one->setGeometry(8, 40, 120, 25);
    auto *many = new QPushButton(QStringLiteral("Много отзывов"), &window);
    many->setGeometry(136, 40, 120, 25);
    QString lists;
    for (int number = 1; number <= 6; ++number)
        lists += QString::fromStdU16String(vardelle::ReadPhraseFile(vardelle::PhraseFilePath(number)));
    auto *editor = new QPlainTextEdit(&window);
    editor->setGeometry(8, 104, 1094, 185);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setPlainText(lists);
    vardelle::bench::ReportShownAndQuit(window);
    window.show();
    return app.exec();
}
