#pragma once

#include "editor_phrase_list.h"
#include "review_composer.h"
#include "review_options.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace vardelle {
class TranslationRoundTrip;
class WebEngineBrowser;
} // namespace vardelle

namespace Ui {
class TForm1;
}

namespace vardelle {

// The program's one window: the kind selector, the six list editors, the
// review and translation boxes and the commands that fill them. Its controls
// hold all of the program's data.
class TForm1 final : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The creation handler: re-seeds, selects the first kind, loads the lists.
    void FormCreate();
    // One review into Memo6.
    void Button1Click();
    // A batch of `num` reviews into Memo6, one a line; empties Memo8 first.
    void Button2Click();
    // Saves Memo8 as the file named in `fname`, with ".csv" added.
    void Button3Click();
    // The two steps of the translation round trip.
    void Timer1Timer();
    void Timer2Timer();

    void LoadPhraseLists();
    std::array<QPlainTextEdit *, PhraseListCount> listEditors() const;
    // One review from the list editors' current text and the controls' state.
    std::u16string ComposeReview() const;

private:
    void SetupLooks();
    void SetupConnections();
    ReviewOptions CurrentOptions() const;
    void SetupTranslation();
    void StartTranslation();

    std::unique_ptr<Ui::TForm1> m_ui;
    std::vector<EditorPhraseList> m_lists; // lists 1 to 6, over their editors
    PhraseLists m_listPointers {};

    // The two steps of the translation round trip: 2000 ms, stopped until a
    // generate command starts them. Named like the controls they stand beside.
    QTimer Timer1 {this};
    QTimer Timer2 {this};

    std::unique_ptr<WebEngineBrowser> m_browser; // in wb1
    std::unique_ptr<TranslationRoundTrip> m_roundTrip;
};

} // namespace vardelle
