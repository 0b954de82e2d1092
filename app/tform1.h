#pragma once

#include "editor_phrase_list.h"
#include "progress_news.h"
#include "review_batch.h"
#include "review_composer.h"
#include "review_options.h"
#include "translation_round_trip.h"
#include "web_engine_browser.h"

#include <QLatin1String>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QPlainTextEdit;
class QShowEvent;

namespace Ui {
class TForm1;
}

namespace vardelle {

class Announcer;
class ListLoading;
class PhraseFilesReadAhead;
class ScreenFit;

// The program's one window: the kind selector, the six list editors, the
// review and translation boxes and the commands that fill them. Its controls
// hold all of the program's data.
class TForm1 final : public QWidget {
    Q_OBJECT

public:
    // The translation page's pane when it has the keyboard focus.
    static constexpr QLatin1String PaneFocusStyle {
        "#wb1:focus { border: 2px solid palette(highlight); background-color: palette(base); }"};

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The creation handler: re-seeds, selects the first kind, loads the lists.
    void FormCreate();
    // One review into Memo6.
    void Button1Click();
    // A batch of `num` reviews into Memo6, one a line; empties Memo8 first.
    // The batch composes from the lists and options as they are at the click,
    // whatever is edited while it goes on. One too large for memory is
    // refused before anything is emptied; a large one goes on between
    // events, showing its progress in the title, until it is done or Escape
    // stops it.
    void Button2Click();
    // Saves Memo8 as the file named in `fname`, with ".csv" added.
    void Button3Click();

    // Reads the six phrase files, and fills the list editors with them: what
    // fits in a slice at once, the rest between events (ListLoading).
    void LoadPhraseLists();
    // Whether every list loaded is in its editor.
    bool listsWhole() const;
    // Lists 1 to 6; list 6 lives in Memo7, since Memo6 is the review box.
    std::array<QPlainTextEdit *, PhraseListCount> listEditors() const;
    // One review from the list editors' current text and the controls' state.
    std::u16string reviewFromControls() const;
    bool batchRunning() const;
    // One of the round trip's timers, Timer1 or Timer2, is on.
    bool roundTripRunning() const;

signals:
    // A batch is over: all `count` reviews composed, or as many as were when
    // it was stopped.
    void batchFinished(int count);
    // The lists loaded at start are all in their editors (after FormCreate,
    // when they took longer than a slice).
    void listsBecameWhole();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupLooks();
    void setupAccessibility();
    QRect newsPlace(const QRect &visible) const;
    void setupConnections();
    void setupBatch();
    void setupListLoading();
    void startListLoading();
    ReviewOptions currentOptions() const;
    std::int32_t batchCount();
    void showBatchProgress(int percent);
    void endBatch(int composed, ReviewBatch::End end);
    void startTranslation();
    void receiveTranslation(const QString &translation);

    // Made first, so that the phrase files are read while the form is built;
    // gone once the lists are loaded.
    std::unique_ptr<PhraseFilesReadAhead> m_phraseFiles;
    std::unique_ptr<Ui::TForm1> m_ui;
    std::array<EditorPhraseList, PhraseListCount> m_lists; // over their editors
    PhraseLists m_listPointers {}; // into m_lists

    WebEngineBrowser m_browser; // in wb1
    TranslationRoundTrip m_roundTrip; // destroyed before the browser it uses

    ReviewBatch *m_batch = nullptr; // a child
    ScreenFit *m_screenFit = nullptr; // a child
    Announcer *m_announcer = nullptr; // a child
    ListLoading *m_listLoading = nullptr; // a child
    ProgressNews m_batchProgressNews;
};

} // namespace vardelle
