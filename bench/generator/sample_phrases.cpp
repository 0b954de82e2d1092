/*
 * Builds benchmark text by cycling through a fixed table of six lists with eight phrases each. One
 * path repeats a single list and returns it decoded to UTF-16; the other mixes the lists and
 * returns raw UTF-8 bytes behind a byte-order mark. Neither draws random numbers, so the same
 * arguments give the same text.
 */
#include "sample_phrases.h"

#include "system_text.h"

#include <array>
#include <string_view>
#include <vector>

namespace vardelle::bench {

namespace {

using Pool = std::array<std::string_view, 8>;

// One pool a list, in the roles the composer gives them.
const std::array<Pool, 6> Pools {{
    {"Отличный опыт, всё прошло гладко!", "Честно, не ожидал такого подхода.", "Давно искал что-то подобное!",
        "Пользуюсь уже третий месяц.", "Приятно удивлён качеством работы.", "Сначала сомневался, но зря.",
        "Всё понравилось с первого дня!", "Впечатления только самые лучшие."},
    {"Друзьям и коллегам смело советую", "С чистой совестью рекомендую", "Уже посоветовал родным попробовать",
        "Могу искренне порекомендовать", "Впервые так уверенно советую", "Всей семьёй рекомендуем",
        "Проверил на себе и рекомендую", "Сомневающимся настоятельно советую"},
    {"Видно, что здесь ценят клиентов,", "Приятно, что всё объясняют без спешки,",
        "Если коротко, сделано добротно,", "Отдельно отмечу вежливость персонала,",
        "Цена полностью соответствует качеству,", "Всё работает стабильно и без сбоев,",
        "Любой вопрос решается за пару минут,", "Обещания здесь всегда выполняют,"},
    {"гости тоже остались довольны.", "ни разу не возникло трудностей.", "родители тоже всё одобрили.",
        "поддержка отвечает быстро.", "все детали тщательно продуманы.", "другие варианты даже не ищу.",
        "доставка пришла раньше срока.", "а цены вполне разумные."},
    {"Обязательно вернусь ещё не раз.", "Уверен, дальше будет не хуже.", "Расскажу о вас всем друзьям.",
        "Надеюсь, подход не изменится.", "Желаю команде успехов и роста.", "Спасибо за внимание и честность.",
        "Лучшего соотношения не встречал.", "Пять звёзд из пяти, без оговорок."},
    {"Так держать, вы лучшие в деле!", "Огромное спасибо всей команде!", "Удачи вам во всём и процветания!",
        "Ценю ваше время и заботу!", "Всем добра и хорошего настроения!", "Пусть всё получается так же!",
        "Пишу с большой благодарностью!", "Продолжайте в том же духе!"},
}};

} // namespace

std::u16string SamplePhraseText(int list, std::size_t count)
{
    // A list outside 1 to 6 makes at() throw std::out_of_range; 0 wraps to the largest std::size_t
    // and is caught the same way.
    const Pool &pool = Pools.at(static_cast<std::size_t>(list - 1));
    std::vector<std::u16string> decoded;
    // Each phrase is decoded once, line end included, so the long loop below only appends ready
    // strings.
    for (const std::string_view phrase : pool)
        decoded.push_back(DecodeText(phrase, "UTF-8") + u"\r\n");
    std::u16string text;
    text.reserve(count * (decoded.front().size() + 8));
    for (std::size_t i = 0; i < count; ++i)
        text += decoded[i % decoded.size()];
    return text;
}

std::string SamplePhraseFile(std::size_t count)
{
    // The benchmark for markless text cuts the mark off with substr(3), so it must stay three
    // bytes long.
    std::string bytes = "\xEF\xBB\xBF";
    bytes.reserve(count * 64);
    for (std::size_t i = 0; i < count; ++i) {
        // Lists 1 to 6 in turn, so the file holds every length of phrase.
        const Pool &pool = Pools[i % Pools.size()];
        // The phrase index moves on only after all six lists had a turn: i = 13 takes list 2 (13 %
        // 6 = 1) and phrase index 2 (13 / 6), and i = 48 starts over.
        bytes += pool[(i / Pools.size()) % pool.size()];
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace vardelle::bench
