/*
 * Builds a channel's schedule on demand, one local day at a time, from the channel and the clock.
 * walk finds the midnight before the asked moment, lets layDay fill that day and hands the
 * programmes to the visitor, then goes on to the next day until told to stop. layDay takes titles
 * from the list showsOf picks and hashes channel id and start time for its choices, so a day can
 * be laid without its neighbours. The other functions convert between Unix seconds and local text,
 * or test the archive window. No state is kept between calls.
 */
#include "guide.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace demo::guide {

namespace {

// The pointers refer to string literals, which live as long as the program; layDay copies the text
// into the std::string members of Programme.
struct Show
{
    const char *title;
    const char *description;
};

// What each live category broadcasts, by category id (the scaled catalogue uses the same ids).
const std::vector<Show> &showsOf(const std::string &categoryId)
{
    static const std::vector<Show> national = {
        {"Konak Sırları", "Ailenin yıllardır sakladığı bir mektup bu bölümde gün yüzüne çıkıyor."},
        {"Sahil Kasabası", "Genç doktor, kasabanın yaşlı balıkçısının sakladığı sırrı öğreniyor."},
        {"Mahalle Muhtarı", "Muhtar bu kez mahallenin parkı için kapı kapı dolaşıp imza topluyor."},
        {"Kelime Avı", "Yarışmacılar büyük ödül için harflerle ve zamanla yarışıyor."},
        {"Kim Kazanır?", "Dört yarışmacı genel kültür sorularıyla büyük ödüle uzanmaya çalışıyor."},
        {"Sabah Keyfi", "Sağlık, mutfak ve günün konuklarıyla güne keyifli bir başlangıç."},
        {"Yerli Film: Gönül Yarası", "Ege'de küçük bir kasabada geçen dokunaklı bir aile hikâyesi."},
        {"Akşam Sineması: Kara Şimşek", "Emekli bir subay, İstanbul'da son bir görev için geri dönüyor."},
    };
    static const std::vector<Show> news = {
        {"Ana Haber", "Günün öne çıkan gelişmeleri canlı bağlantılar ve stüdyo konuklarıyla ekranda."},
        {"Gün Ortası", "Öğle saatlerinde Türkiye'den ve dünyadan son gelişmeler aktarılıyor."},
        {"Ekonomi Masası", "Piyasalar, döviz kurları ve borsadaki günün hareketleri uzmanlarla değerlendiriliyor."},
        {"Sabah Bülteni", "Güne başlarken yurttan ve dünyadan ilk haberler, hava ve yol durumu."},
        {"Dünya Gündemi", "Muhabirlerimiz dünyanın dört bir yanından son gelişmeleri bildiriyor."},
        {"Tartışma Saati", "Konuklar gündemdeki konuları birbirinden farklı görüşlerle tartışıyor."},
        {"Gece Bülteni", "Günün önemli haberleri gece yarısından önce kısa bir özetle sunuluyor."},
    };
    static const std::vector<Show> sport = {
        {"Maç Önü", "Akşamın karşılaşmaları öncesinde kadrolar, taktikler ve son durum konuşuluyor."},
        {"Spor Gündemi", "Futboldan basketbola günün bütün spor haberleri bir arada."},
        {"Maç Özetleri", "Haftanın karşılaşmalarından goller ve önemli anlar yeniden ekranda."},
        {"Canlı Maç: Süper Lig", "Ligin bu haftaki en çekişmeli karşılaşması naklen yayında."},
        {"Basketbol Saati", "Basketbol liginde haftanın maçları ve oyuncuların değerlendirmeleri."},
        {"Transfer Kulisi", "Kulüplerin transfer görüşmelerinde son durum muhabirlerden dinleniyor."},
        {"Güreş Kuşağı", "Yağlı güreşlerden ve minderden en heyecanlı anlar derleniyor."},
    };
    static const std::vector<Show> documentary = {
        {"Vahşi Doğa", "Anadolu'nun dağlarında yaşayan yaban hayvanlarının bir yılı izleniyor."},
        {"Tarihin İzinde", "Antik kentlerin kalıntıları arasında geçmişe doğru bir yolculuk yapılıyor."},
        {"Okyanusun Derinlikleri", "Denizin dibindeki renkli yaşam ilk kez bu kadar yakından görüntüleniyor."},
        {"Bilimin Sırları", "Gündelik hayattaki bilim basit deneylerle anlatılıyor."},
        {"Göç Yolları", "Leyleklerin binlerce kilometrelik yolculuğu adım adım izleniyor."},
        {"Kayıp Şehirler", "Toprak altından çıkan şehirler arkeologlarla birlikte keşfediliyor."},
        {"Anadolu Mutfağı", "Yöresel tariflerin ardındaki hikâyeler köy köy dolaşılarak anlatılıyor."},
    };
    static const std::vector<Show> kids = {
        {"Çizgi Film Kuşağı", "Sevilen çizgi kahramanlar bu kez ormanda kaybolan bir yavruyu arıyor."},
        {"Minik Kâşifler", "Dört arkadaş bu bölümde gökkuşağının nasıl oluştuğunu araştırıyor."},
        {"Masal Saati", "Uyumadan önce dinlenecek, ormanda geçen güzel bir masal anlatılıyor."},
        {"Oyun Zamanı", "Evde kolayca oynanabilecek eğlenceli oyunlar birlikte öğreniliyor."},
        {"Şarkılarla Öğrenelim", "Renkler, sayılar ve harfler neşeli şarkılarla öğreniliyor."},
        {"Hayvan Dostlarımız", "Çiftlikteki hayvan dostlarımızı yakından tanıyoruz."},
    };
    static const std::vector<Show> music = {
        {"Türkü Akşamı", "Anadolu'nun dört bir yanından türküler canlı olarak seslendiriliyor."},
        {"Pop Listesi", "Haftanın en çok dinlenen şarkıları geri sayımla ekrana geliyor."},
        {"Klip Kuşağı", "Yeni çıkan kliplerden kesintisiz bir seçki sunuluyor."},
        {"Konser Salonu", "Geçen yaz açık havada verilen büyük bir konserin kaydı yayınlanıyor."},
        {"Sahne Arkası", "Sanatçılar en sevilen şarkılarının hikâyesini anlatıyor."},
        {"Gönülden Şarkılar", "Dinleyicilerin istekleriyle hazırlanan bir şarkı seçkisi çalıyor."},
    };
    static const std::vector<Show> adult = {
        {"Gece Sineması", "Yalnızca yetişkin izleyiciler için seçilmiş bir gece filmi."},
        {"Geç Saat Kuşağı", "Yetişkinlere yönelik bir gece programı ekranda."},
    };
    // The order is the contract with the category ids: "1" selects national, "2" news, and so on
    // to "7" for adult. Moving an entry gives its category another one's shows.
    static const std::array<const std::vector<Show> *, 7> byCategory = {&national, &news, &sport, &documentary,
                                                                        &kids, &music, &adult};
    // atoi yields 0 for text that is not a number, which becomes index -1 and falls back to
    // national, as does an id above 7. The caller therefore gets a list with entries in it
    // whatever the id.
    const int index = std::atoi(categoryId.c_str()) - 1;
    return index >= 0 && index < int(byCategory.size()) ? *byCategory[std::size_t(index)] : national;
}

constexpr std::int64_t quarter = 15 * 60;

// Division that rounds down rather than towards zero, so moments before 1970 land in the right
// day. For -1 / 86400 the plain quotient is 0, but the remainder is not zero and the signs differ,
// so the result is -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// One local day of a channel, from midnight to midnight. Lengths are 30, 45, 60 or 90
// minutes, chosen so that what is left of the day never drops below half an hour: the
// last programme ends exactly at midnight.
void layDay(const Channel &channel, std::int64_t midnight, std::vector<Programme> &out)
{
    static const std::array<std::int64_t, 4> lengths = {2, 3, 4, 6}; // in quarters of an hour
    const std::vector<Show> &shows = showsOf(channel.categoryId);
    // Counted in quarters of an hour: 86400 / 900 = 96 at the start of the day.
    std::int64_t left = day / quarter;
    std::int64_t at = midnight;
    // One past the last index, so it matches no show and the first programme of the day keeps the
    // one it drew.
    std::size_t previous = shows.size();
    while (left > 0) {
        // The hash depends only on the channel and the programme's own start, so the same slot
        // gets the same result however often the day is laid.
        const std::uint64_t h = mix(std::uint64_t(channel.id) * 0x100000001b3ull ^ std::uint64_t(at));
        std::array<std::int64_t, 4> fitting{};
        std::size_t count = 0;
        // Keeps the lengths that end the day exactly or leave at least two quarters. With 5 left,
        // 2 and 3 fit, while 4 would strand a single quarter and 6 overruns. Since left is never 1
        // here, at least one length fits and the modulo below never divides by zero.
        for (std::int64_t length : lengths) {
            if (left - length == 0 || left - length >= 2)
                fitting[count++] = length;
        }
        const std::int64_t length = fitting[h % count];
        // Uses higher bits of the hash than the length choice does, so that show and length are
        // not tied to each other.
        std::size_t show = std::size_t((h >> 16) % shows.size());
        if (show == previous) // the same programme twice in a row would read as one
            show = (show + 1) % shows.size();
        previous = show;
        out.push_back({at, at + length * quarter, shows[show].title, shows[show].description});
        at += length * quarter;
        left -= length;
    }
}

} // namespace

std::int64_t dayStart(std::int64_t at)
{
    // Shifts to local time, rounds down to a whole day and shifts back. 75600 is 21:00 UTC, local
    // midnight: 86400 / 86400 gives 1, and 86400 - 10800 returns 75600 itself. One second earlier
    // gives -10800, the midnight before.
    return floorDiv(at + zoneOffset, day) * day - zoneOffset;
}

std::string localText(std::int64_t at)
{
    // The offset is added first and the sum then read as UTC, so the result does not depend on the
    // time zone of the machine. 0 becomes "1970-01-01 03:00:00".
    const std::time_t t = std::time_t(at + zoneOffset);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

bool readTimeshiftStart(const std::string &text, std::int64_t *at)
{
    // YYYY-MM-DD:HH-MM
    static const char shape[] = "dddd-dd-dd:dd-dd";
    if (text.size() != sizeof shape - 1)
        return false;
    // In the shape, 'd' stands for a digit and any other character for itself. Checking this first
    // means the atoi calls below only ever see digits.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i])
            return false;
    }
    auto number = [&](std::size_t from, std::size_t length) { return std::atoi(text.substr(from, length).c_str()); };
    std::tm tm{};
    tm.tm_year = number(0, 4) - 1900;
    tm.tm_mon = number(5, 2) - 1;
    tm.tm_mday = number(8, 2);
    tm.tm_hour = number(11, 2);
    tm.tm_min = number(14, 2);
    // timegm normalises the structure it is given, so the fields as asked must be copied before
    // the call to have something to compare with.
    const std::tm asked = tm;
    const std::time_t local = timegm(&tm);
    // timegm rolls 31 February over into March; such a text names no moment.
    if (tm.tm_year != asked.tm_year || tm.tm_mon != asked.tm_mon || tm.tm_mday != asked.tm_mday
        || tm.tm_hour != asked.tm_hour || tm.tm_min != asked.tm_min)
        return false;
    *at = std::int64_t(local) - zoneOffset;
    return true;
}

// The loop has no end of its own: days are laid for as long as visit returns true, so the visitor
// must return false at some point. The reference it receives is valid only during the call,
// because the vector is reused for the next day.
void walk(const Channel &channel, std::int64_t from, const std::function<bool(const Programme &)> &visit)
{
    if (!channel.hasGuide)
        return;
    std::vector<Programme> programmes;
    // Programmes never cross midnight, so starting with the day that holds `from` misses nothing
    // still on air.
    for (std::int64_t midnight = dayStart(from);; midnight += day) {
        programmes.clear();
        layDay(channel, midnight, programmes);
        for (const Programme &programme : programmes) {
            // A programme already running at `from` is included; one that stops exactly then is
            // not.
            if (programme.stop > from && !visit(programme))
                return;
        }
    }
}

bool archiveHolds(const Channel &channel, std::int64_t start, std::int64_t now)
{
    // The window includes its oldest second and excludes now: with two archive days, start may lie
    // from now - 172800 to now - 1. Zero days means no archive at all.
    return channel.archiveDays > 0 && start >= now - channel.archiveDays * day && start < now;
}

} // namespace demo::guide
