#pragma once

#include "editor_phrase_list.h"
#include "review_composer.h"
#include "review_options.h"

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

    void LoadPhraseLists();
    std::array<QPlainTextEdit *, PhraseListCount> listEditors() const;
    // One review from the list editors' current text and the controls' state.
    std::u16string reviewFromControls() const;

private:
    void setupLooks();
    void setupConnections();
    ReviewOptions currentOptions() const;
    void setupTranslation();
    void startTranslation();

    std::unique_ptr<Ui::TForm1> m_ui;
    std::vector<EditorPhraseList> m_lists; // lists 1 to 6, over their editors
    PhraseLists m_listPointers {};

    std::unique_ptr<WebEngineBrowser> m_browser; // in wb1
    // A child of the window, so that its timers, Timer1 and Timer2, are found
    // among the window's controls.
    std::unique_ptr<TranslationRoundTrip> m_roundTrip;
};

} // namespace vardelle
