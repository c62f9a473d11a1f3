/*
 * Builds the made-up channels, films and series of the demo server from word lists and fixed
 * arithmetic, so that ids and names repeat on each start and just the times follow the `now`
 * passed in. demo() gives the small hand-made catalogue with its film archive, scaled() one of a
 * chosen size. Both fill channels and series at once and end with index(), which the lookups by id
 * need. Films are left as a stored function, which films() runs once when movies() or movie() is
 * first called. The lookups hand out pointers into the catalogue's own lists.
 */
#include "catalogue.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace demo {

namespace {

constexpr std::int64_t day = 24 * 60 * 60;

// One live category with its channels. The position of a name across the groups decides its id, so
// the order of groups and names matters as much as their text.
struct ChannelGroup
{
    const char *id;
    const char *name;
    std::vector<const char *> channels;
    // Channels that joined later: numbered after all the first ones, so that the ids already
    // handed out (favourites, history, addresses in tests) never move.
    std::vector<const char *> newer;
};

// The table is built on the first call and then shared by demo() and scaled(); scaled() takes the
// categories alone. With 35 names in the first lists, ids 101 to 135 go to those and the newer
// ones start at 136.
const std::vector<ChannelGroup> &channelGroups()
{
    static const std::vector<ChannelGroup> groups = {
        {"1",
         "Ulusal",
         {"Anadolu TV", "Boğaziçi Kanal", "Ege Yıldız TV", "Karadeniz Türk", "Güneşli TV", "Çınar TV"},
         {"Marmara TV", "Toros Kanal", "Kapadokya TV"}},
        {"2",
         "Haber",
         {"Anadolu Haber", "Gündem 24", "Şehir Haber", "İstanbul Haber Türk", "Ekonomi Işık TV", "Son Dakika TV"},
         {"Haber Meydanı", "Ege Haber 24"}},
        {"3",
         "Spor",
         {"Ege Spor", "Spor Arena", "Futbol Gücü", "Basketbol Dünyası", "Güreş ve Pehlivan TV", "Koşu Spor"},
         {"Voleybol Arena", "Motor Spor TR"}},
        {"4",
         "Belgesel",
         {"Doğa Belgesel", "Tarih Gezgini", "Okyanus Yaşamı", "Bilim Işığı", "Anadolu Medeniyetleri",
          "Göçmen Kuşlar TV"},
         {"Vahşi Yaşam TV"}},
        {"5",
         "Çocuk",
         {"Çocuk Dünyası", "Minik Kuşlar", "Masal Diyarı", "Oyuncak Kutusu", "Şirin Çizgi"},
         {"Neşeli Çizgi", "Bilgi Kutusu Çocuk"}},
        {"6",
         "Müzik",
         {"Türkü Evi", "Pop Müzik TR", "Arabesk Gönül", "Klasik Saz"},
         {"Halk Müziği TV", "Rock İstasyonu", "🇹🇷 Anadolu Ezgileri"}},
        {"7", "TR | Yetişkin 18+", {"Gece Kuşu 18+", "Kırmızı Oda 18+"}, {}},
    };
    return groups;
}

// One film category. Its genre and plot are shared by each film in it, and its titles are numbered
// across the groups in the same way as the channels.
struct MovieGroup
{
    const char *id;
    const char *name;
    const char *genre;
    const char *plot;
    std::vector<const char *> titles;
    std::vector<const char *> newer; // numbered after all the first titles, as with channels
};

// The first lists hold 60 titles, which take ids 2001 to 2060, and the newer ones run from 2061 to
// 2074. Group "18" must keep that id: demoFilms() and Catalogue::demo() both look for it to place
// the archive, and both film builders use it to mark adult films.
const std::vector<MovieGroup> &movieGroups()
{
    static const std::vector<MovieGroup> groups = {
        {"11", "Aksiyon", "Aksiyon",
         "Emekli bir özel harekât subayı, İstanbul'un karanlık sokaklarında son bir görev için geri döner.",
         {"Kara Şimşek", "Son Görev: İstanbul", "Gölgedeki Avcı", "Çelik Yumruk", "Sınırda Ateş",
          "Kızıl Dağın Kartalı", "Yıldırım Operasyonu", "Gece Baskını"},
         {"Demir Kartal", "Karanlık Liman"}},
        {"12", "Komedi", "Komedi",
         "Birbirinden tuhaf komşular, apartmanın çatısında düzenlenen düğün için güçlerini birleştirir.",
         {"Şaşkın Komşular", "Bizim Apartman", "Tatil Kaçkınları", "Çılgın Dayı", "Öğretmenim Çok Yaşa",
          "Gülümse Biraz", "Hayırlı Olsun Kardeşim", "Kaynanam Geliyor"},
         {"Düğün Telaşı", "Eyvah Misafir Var"}},
        {"13", "Dram", "Dram",
         "Ege'de küçük bir kasabada, yıllar sonra dönen bir kızın babasıyla hesaplaşması.",
         {"Sessiz Çığlık", "Eylül'ün Son Günü", "Gönül Yarası", "Unutulmuş Şehir", "Bir Ömür Yetmez",
          "Yağmurdan Sonra", "Işıklar Sönmeden", "Kırık Saat"},
         {"Sonbahar Mektupları", "Uzak Kıyılar"}},
        {"14", "Aile ve Çocuk", "Aile",
         "Meraklı çocuklar, dedelerinin bahçesinde konuşan bir kaplumbağayla büyük bir maceraya atılır.",
         {"Minik Ayı Pıtırcık", "Uçan Halı Macerası", "Dedemin Bahçesi", "Kayıp Köpek Çomar",
          "Büyülü Orman", "Küçük Mucit Ömer", "Denizdeki Şato", "Karlar Ülkesi"},
         {"Sihirli Kalem", "Kuşlarla Dans"}},
        {"15", "Korku ve Gerilim", "Korku",
         "Terk edilmiş bir konakta geceyi geçirmek zorunda kalan dört arkadaş, duvarlardaki fısıltıları duyar.",
         {"Karanlık Kuyu", "Gece Yarısı Çağrısı", "Terk Edilmiş Konak", "Fısıltılar", "Ölü Sessizlik",
          "Sisli Vadi", "Bodrum Katı", "Üçüncü Kapı"},
         {"Kuyudaki Ses", "Gece Vardiyası"}},
        {"16", "Bilim Kurgu", "Bilim Kurgu",
         "Dünya'dan ayrılan son gemideki mürettebat, zamanın kırıldığı bir bölgeye sürüklenir.",
         {"Yıldızlararası Göç", "Zaman Kırığı", "Mars'taki Çiftlik", "Son İnsan", "Yapay Gönül",
          "Kuantum Şehri", "Göktaşı Alarmı", "Derin Uzay İstasyonu"},
         {"Yörünge", "Sonsuz Döngü"}},
        {"17", "Belgesel Filmler", "Belgesel",
         "Anadolu'nun dört bir yanında, doğanın ve insanın yüzyıllardır süren ortak hikâyesi.",
         {"Anadolu'nun Kuşları", "Göbeklitepe'nin Sırrı", "İpek Yolu Günlükleri", "Buzulların Ötesinde",
          "Kapadokya'da Bir Yıl", "Çay Toplayıcıları", "Boğaziçi Akıntıları", "Yeşilırmak'ın Çocukları"},
         {"Van Gölü'nün İncisi", "Toroslarda Göç"}},
        {"18", "TR | Yetişkin 18+ Filmler", "Yetişkin",
         "Yalnızca yetişkinler için bir gece hikâyesi.",
         {"Gece Yarısı Hikâyeleri", "Yasak Bölge", "Gizli Dünya", "Kızıl Oda"},
         {}},
    };
    return groups;
}

const std::array<const char *, 12> directors = {
    "Ayşe Yıldırım", "Mehmet Öztürk", "Zeynep Çelik", "Emre Şahin", "Elif Doğan", "Burak Güneş",
    "Gülşen Aydın", "Oğuz Kılıç", "Şule Erdoğan", "İlker Çağlar", "Derya Özkan", "Cem Uğurlu"};
const std::array<const char *, 16> actors = {
    "Hülya Koç", "Barış Arslan", "Ömer Kaya", "Sevgi Türkmen", "Çağan Işık", "Nur Ağaoğlu",
    "Tuğba Güler", "İsmail Yücel", "Gökhan Öz", "Özge Şen", "Ümit Dağlı", "Pınar Çakır",
    "Kerem Bulut", "Aslı Gündoğdu", "Levent İnce", "Ebru Şimşek"};

// Picks three actors by stepping through the list from a start set by the seed. Seed 0 takes
// entries 0, 7 and 14, seed 1 takes 5, 12 and 3. The offsets 0, 7 and 14 stay different modulo 16,
// so no actor appears twice in one cast; a list of 7 or 14 names would break that.
std::string castFor(int seed)
{
    std::string cast;
    for (int i = 0; i < 3; ++i) {
        if (i)
            cast += ", ";
        cast += actors[std::size_t(seed * 5 + i * 7) % actors.size()];
    }
    return cast;
}

// The archive: several thousand old films with made-up names, as big providers carry, so
// that poster grids, sorting and search meet a category of real size. Made from word
// lists with fixed arithmetic: the same names and ids on every start.
const Category archiveCategory = {"19", "Arşiv Filmleri"};
constexpr int archiveSize = 5000;
// The archive takes ids 10001 to 15000, well clear of the hand-made films, which end at 2074. Film
// ids share one index, so the two ranges must not meet.
constexpr int archiveFirstId = 10001;

const std::array<const char *, 32> archiveAdjectives = {
    "Kırık", "Sessiz", "Kayıp", "Son", "Büyük", "Küçük", "Yalnız", "Gizli", "Uzak", "Eski", "Vahşi",
    "Kara", "Beyaz", "Kızıl", "Mavi", "Altın", "Gümüş", "Deli", "Yaralı", "Öksüz", "Asi", "Mağrur",
    "Vefalı", "Hain", "Unutulmuş", "Yasak", "Çılgın", "Şanslı", "Yorgun", "Sahte", "Soğuk", "Kanlı"};
const std::array<const char *, 32> archiveNouns = {
    "Ayna", "Gönül", "Yol", "Şehir", "Deniz", "Dağ", "Kuş", "Yıldız", "Gece", "Sabah", "Bahar",
    "Kış", "Yaz", "Rüzgâr", "Fırtına", "Köprü", "Kapı", "Ev", "Köy", "Kervan", "Atlı", "Kabadayı",
    "Aşk", "Sevda", "Hasret", "Mektup", "Gelin", "Damat", "Hayalet", "Mahalle", "Liman", "Tren"};
const std::array<const char *, 16> archivePlaces = {
    "İstanbul'da", "Ankara'da", "İzmir'de", "Bursa'da", "Trabzon'da", "Mardin'de", "Kars'ta", "Van'da",
    "Bodrum'da", "Sinop'ta", "Edirne'de", "Konya'da", "Rize'de", "Urfa'da", "Antalya'da", "Çanakkale'de"};
const std::array<const char *, 16> archiveEvents = {
    "Bir Yaz", "Son Gece", "Aşk", "Bir Kış Masalı", "Kanlı Düğün", "Büyük Oyun", "Kayıp Gelin",
    "Bir Sabah", "Hesaplaşma", "Kara Sevda", "Tehlikeli Oyun", "Gurbet Yolu", "Son Tren", "Bir Bahar",
    "Sahte Prens", "Esrarengiz Misafir"};
const std::array<const char *, 20> archiveOwners = {
    "Dağların", "Denizin", "Gecenin", "Rüzgârın", "Şehrin", "Ovanın", "Yağmurun", "Köyün",
    "Sokakların", "Aşkın", "Kaderin", "Zamanın", "Ormanın", "Sarayın", "Çölün", "Boğazın",
    "Nehrin", "Baharın", "Karanlığın", "Yıldızların"};
const std::array<const char *, 20> archiveOwned = {
    "Sesi", "Sırrı", "Kızı", "Oğlu", "Şarkısı", "Gölgesi", "Bekçisi", "Efsanesi", "Yemini", "Kalbi",
    "Gülü", "Kartalı", "Prensesi", "Kanunu", "Öfkesi", "Çocukları", "Fedaisi", "Aslanı", "Yolcusu",
    "Gözyaşları"};

struct ArchiveGenre
{
    const char *genre;
    const char *plot;
};
// The outer braces are for std::array itself and the inner ones for its entries. Genre and plot
// are chosen together, so an archive film's plot fits its genre.
const std::array<ArchiveGenre, 8> archiveGenres = {{
    {"Dram", "Yoksul bir ailenin kızı, kasabanın zengin ağasına karşı onurunu korumaya çalışır."},
    {"Komedi", "Saf bir köylü, İstanbul'a ilk gelişinde başına gelmeyen kalmaz."},
    {"Aksiyon", "Haksızlığa uğrayan bir kabadayı, mahallesini çeteden kurtarmak için tek başına savaşır."},
    {"Macera", "Kayıp bir hazinenin haritasını bulan iki arkadaş, Toroslarda tehlikeli bir yolculuğa çıkar."},
    {"Romantik", "Aynı apartmanda oturan iki genç, ailelerinin kavgasına rağmen birbirine âşık olur."},
    {"Polisiye", "Emekli bir komiser, otuz yıl önce çözemediği cinayetin izini yeniden sürer."},
    {"Aile", "Büyük bir aile, bayram için eski konakta toplanınca yıllardır saklanan sırlar ortaya çıkar."},
    {"Müzikal", "Gazinoda şarkı söyleyen genç bir kız, şöhret ile sevdası arasında seçim yapmak zorunda kalır."},
}};

// The archive's distinct titles: "Kırık Ayna", "Mardin'de Kara Sevda", "Dağların Kartalı"...
std::vector<std::string> archiveTitles()
{
    std::vector<std::string> titles;
    titles.reserve(archiveAdjectives.size() * archiveNouns.size() + archivePlaces.size() * archiveEvents.size()
                   + archiveOwners.size() * archiveOwned.size());
    for (const char *adjective : archiveAdjectives)
        for (const char *noun : archiveNouns)
            titles.push_back(std::string(adjective) + ' ' + noun);
    for (const char *place : archivePlaces)
        for (const char *event : archiveEvents)
            titles.push_back(std::string(place) + ' ' + event);
    for (const char *owner : archiveOwners)
        for (const char *owned : archiveOwned)
            titles.push_back(std::string(owner) + ' ' + owned);
    return titles;
}

// Titles come round again as remakes of another year, as in old film archives; a title and
// its year together are unique.
void addArchive(std::vector<Movie> &movies, std::int64_t now)
{
    static const std::vector<std::string> titles = archiveTitles();
    const std::size_t count = titles.size();
    // A step with no factor in common with the count visits every title once per round,
    // neighbours far apart in the lists.
    std::size_t step = 601;
    // For 1680 titles 601 already has no common factor, so the loop doesn't run; it matters when
    // the word lists change length. A shared factor would make the walk come back to its start
    // early and leave some titles out of each round.
    while (std::gcd(step, count) != 1)
        ++step;
    // Repeated entries set the shares: Double and Text fill three places of ten each, and the
    // other forms one each.
    static const RatingForm forms[] = {RatingForm::Double, RatingForm::Text,    RatingForm::Double,
                                       RatingForm::Integer, RatingForm::Text,   RatingForm::Missing,
                                       RatingForm::Double, RatingForm::Empty,   RatingForm::Text,
                                       RatingForm::NotAvailable};
    movies.reserve(movies.size() + archiveSize);
    for (int i = 0; i < archiveSize; ++i) {
        // Film 0 takes title 0, film 1 title 601 and film 2 title 1202. Film 1680 is back at title
        // 0, now in round 1. The 5000 films make two full rounds and most of a third.
        const std::size_t title = std::size_t(i) * step % count;
        const int round = int(std::size_t(i) / count);
        // One hash per film supplies the varied fields, read from different bit positions so that
        // genre, file type and rating don't change in step. Id, name and year come from i alone,
        // so another hash would leave those as they are.
        const std::uint64_t h = mix(std::uint64_t(i));
        const ArchiveGenre &genre = archiveGenres[h % archiveGenres.size()];
        Movie movie;
        movie.id = archiveFirstId + i;
        // The round moves the year by 13, which keeps remakes apart: "Kırık Ayna" is 1950 as film
        // 10001, 1963 as 11681 and 1976 as 13361. Years run from 1950 to 1999, and a title would
        // meet the same year again only after 50 rounds.
        movie.year = 1950 + int((title * 7 + std::size_t(round) * 13) % 50);
        movie.name = titles[title] + " (" + std::to_string(movie.year) + ")";
        movie.categoryId = archiveCategory.id;
        movie.genre = genre.genre;
        movie.extension = (h >> 8) % 3 == 1 ? "mp4" : "mkv";
        movie.rating = 3.0 + double((h >> 16) % 66) / 10.0;
        movie.ratingForm = forms[(h >> 24) % std::size(forms)];
        if (movie.ratingForm == RatingForm::Integer)
            movie.rating = double(int(movie.rating));
        // Older than most of the hand-made films: the newest list stays a mix of both.
        movie.added = now - std::int64_t(60 + (h >> 32) % 2100) * day - std::int64_t((h >> 44) % day);
        movie.addedAsText = i % 2 == 0;
        movie.plot = genre.plot;
        movie.plotAsDescription = i % 4 == 3;
        movie.coverAsMovieImage = i % 6 == 5;
        movie.director = directors[std::size_t(h >> 40) % directors.size()];
        // The remainder keeps the seed below 1000, so the multiplication in castFor() stays far
        // inside the range of an int.
        movie.cast = castFor(int((h >> 48) % 1000));
        movies.push_back(std::move(movie));
    }
}

// The hand-made films, with the archive in its place among them.
std::vector<Movie> demoFilms(std::int64_t now)
{
    std::vector<Movie> movies;
    // The first titles of all groups have to be counted before any film is made, because the first
    // newer title gets the number after the last of them.
    int firstMovies = 0;
    for (const auto &group : movieGroups())
        firstMovies += int(group.titles.size());
    int nextFirstMovie = 0;
    int nextNewerMovie = firstMovies;
    for (const auto &group : movieGroups()) {
        // The std::string is needed: == between two const char pointers would compare addresses
        // and not text.
        const bool adult = std::string(group.id) == "18";
        if (adult)
            addArchive(movies, now);
        // Everything that varies within a group comes from the film's number i, which is unique
        // across groups. A film therefore keeps its details as long as its number stays the same,
        // wherever it stands in the list.
        auto add = [&](const char *title, int i) {
            Movie movie;
            movie.id = 2001 + i;
            movie.name = title;
            movie.categoryId = group.id;
            movie.genre = group.genre;
            movie.adult = adult;
            if (movie.adult)
                movie.name += " 18+";
            movie.extension = i % 3 == 1 ? "mp4" : "mkv";
            movie.rating = 5.0 + double((i * 37) % 45) / 10.0;
            static const RatingForm forms[] = {RatingForm::Double, RatingForm::Text,
                                               RatingForm::Integer, RatingForm::Missing,
                                               RatingForm::Empty, RatingForm::Text,
                                               RatingForm::Double, RatingForm::NotAvailable};
            // The 8 is the length of forms, so both must change together.
            movie.ratingForm = forms[i % 8];
            // The fraction is cut off, not rounded, so that the stored rating is whole like the
            // form it is sent in. Film 2 computes 5.0 + 2.9 = 7.9 and keeps 7.
            if (movie.ratingForm == RatingForm::Integer)
                movie.rating = double(int(movie.rating));
            // Steps of 37 days, wrapped at 400, spread neighbours over more than a year: film 10
            // was added 370 days and 10 hours ago, film 11 only 7 days and 11 hours ago. The order
            // by date is thus unlike the order by id.
            movie.added = now - ((i * 37) % 400) * day - 3600 * i;
            movie.addedAsText = i % 2 == 0;
            movie.year = 1994 + (i * 7) % 31;
            movie.plot = group.plot;
            movie.plotAsDescription = i % 4 == 3;
            movie.coverAsMovieImage = i % 6 == 5;
            movie.director = directors[std::size_t(i) % directors.size()];
            movie.cast = castFor(i);
            // Two films ("Çelik Yumruk", "Sınırda Ateş") are long enough to stop halfway and
            // come back to.
            if (i == 3 || i == 4) {
                movie.longClip = true;
                movie.extension = "mkv";
            }
            movies.push_back(std::move(movie));
        };
        for (const char *title : group.titles)
            add(title, nextFirstMovie++);
        for (const char *title : group.newer)
            add(title, nextNewerMovie++);
    }
    return movies;
}

// The hand-written part of a series. Its place in seriesPlans() gives the series id and feeds the
// numbers for rating, dates and episodes, so a plan put in the middle changes all those after it.
struct SeriesPlan
{
    const char *name;
    const char *categoryId;
    const char *genre;
    const char *plot;
    SeasonForm form;
    // One entry per season, holding its number of episodes: {4, 3} is a first season of four and a
    // second of three.
    std::vector<int> episodesPerSeason;
};

const std::vector<Category> seriesCategoryList = {
    {"21", "Yerli Diziler"}, {"22", "Komedi Dizileri"}, {"23", "Tarih Dizileri"}, {"24", "Çocuk Dizileri"}};

const std::vector<SeriesPlan> &seriesPlans()
{
    static const std::vector<SeriesPlan> plans = {
        {"Kuzey Rüzgârı", "21", "Dram", "Karadeniz'in hırçın bir köyünde iki ailenin yıllara yayılan kan davası.",
         SeasonForm::ObjectReversed, {4, 3}},
        {"Sahil Kasabası", "21", "Dram", "İstanbul'dan kaçan genç bir doktor, Ege'deki küçük bir kasabada yeni bir hayat kurar.",
         SeasonForm::Array, {5}},
        {"İz Peşinde", "21", "Polisiye", "Başkomiser Gülay Aksoy ve ekibi, şehrin en karmaşık cinayetlerini çözüyor.",
         SeasonForm::Object, {3, 3, 3}},
        {"Mahalle Muhtarı", "22", "Komedi", "Muhtarlık seçimini kazanan emekli berber, mahallenin her derdine koşar.",
         SeasonForm::Array, {4, 4}},
        {"Ağaçlı Sokak", "22", "Komedi", "Aynı sokakta oturan üç kuşak, her bölümde başka bir şaşkınlık yaşar.",
         SeasonForm::Object, {5}},
        {"Çınaraltı Sohbetleri", "22", "Komedi", "Köy kahvesinin müdavimleri, dünyanın derdini çınarın altında çözer.",
         SeasonForm::ObjectTextKeys, {4}},
        {"Kervansaray", "23", "Tarih", "İpek Yolu üzerindeki bir kervansarayda, tüccarların ve casusların hikâyesi.",
         SeasonForm::Object, {3, 4}},
        {"Son Kale", "23", "Tarih", "Kuşatma altındaki bir sınır kalesinde, son nöbetçilerin direnişi.",
         SeasonForm::Array, {6}},
        {"Minik Kâşifler", "24", "Çocuk", "Dört arkadaş, her bölümde bilimin başka bir sırrını keşfeder.",
         SeasonForm::Object, {4, 4}},
        {"Gökyüzü Bekçileri", "24", "Çocuk", "Bulutların üstünde yaşayan küçük bekçiler, gökyüzünü temiz tutar.",
         SeasonForm::Array, {5}},
    };
    return plans;
}

const std::array<const char *, 12> episodeTitles = {
    "Yeni Başlangıç", "Fırtına Öncesi", "Gizli Mektup", "Şüphe", "Yüzleşme", "Kayıp Anahtar",
    "Dönüş Yolu", "Eski Dostlar", "Çıkmaz Sokak", "Işığa Doğru", "Son Söz", "Büyük Gün"};

// Episodes as the panel lists them: some seasons out of order, some episodes untitled.
void addEpisodes(Series &series, const std::vector<int> &perSeason, int &nextId, int seed)
{
    for (int s = 1; s <= int(perSeason.size()); ++s) {
        std::vector<Episode> season;
        for (int e = 1; e <= perSeason[std::size_t(s - 1)]; ++e) {
            Episode episode;
            episode.id = nextId++;
            episode.seriesId = series.id;
            episode.season = s;
            episode.number = e;
            // Of each seven values one leaves the title missing and one gives it as empty text,
            // two cases a client has to handle. With seed 0, season 1 has kinds 4, 5, 6 and 0, so
            // its fourth episode has no title; season 2 starts with 0 and 1, so its first title is
            // missing and its second empty.
            const int kind = (seed + s * 3 + e) % 7;
            if (kind == 0) {
                episode.titleMissing = true;
            } else if (kind == 1) {
                episode.title = "";
            } else {
                episode.title = std::to_string(e) + ". Bölüm: "
                                + episodeTitles[std::size_t(seed + s + e * 5) % episodeTitles.size()];
            }
            // Only the ObjectTextKeys form goes without the season in the episode itself.
            episode.seasonMember = series.seasonForm != SeasonForm::ObjectTextKeys;
            episode.infoAsObject = (seed + e) % 9 != 4;
            episode.hasImage = (seed + e) % 4 != 3;
            episode.plot = (seed + e) % 5 == 2 ? std::string()
                                               : series.name + ", " + std::to_string(s) + ". sezon "
                                                     + std::to_string(e) + ". bölüm.";
            episode.extension = (seed + e) % 3 == 2 ? "mkv" : "mp4";
            season.push_back(std::move(episode));
        }
        // Every other season arrives scrambled, as several panels send them.
        if ((seed + s) % 2 == 0 && season.size() >= 3)
            std::rotate(season.begin(), season.begin() + 2, season.end());
        // Ids were given before the rotation, so they still follow the episode numbers while the
        // list doesn't. The second season of the first series is numbered 3005, 3006, 3007 but
        // listed as 3007, 3005, 3006. Code that wants episode order must sort by number and not
        // rely on position.
        for (auto &episode : season)
            series.episodes.push_back(std::move(episode));
    }
    series.seasons = int(perSeason.size());
}

} // namespace

// Spreads neighbouring inputs over all 64 bits, with no state, so the same input gives the same
// result on each run. Every step can be undone, so different inputs never collide, and the
// addition keeps 0 from mapping to 0. Overflow is intended: unsigned arithmetic wraps. Changing a
// constant changes the genres, ratings, dates and casts of the archive.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

Catalogue Catalogue::demo(std::int64_t now)
{
    Catalogue c;
    const auto &groups = channelGroups();
    // Counted in a pass of its own, because newer channels are numbered from here on while the
    // groups are still being walked. The 35 first channels put "Marmara TV" at number 35, id 136,
    // and "Haber Meydanı" at 139.
    int firstChannels = 0;
    for (const auto &group : groups)
        firstChannels += int(group.channels.size());
    int nextFirst = 0;
    int nextNewer = firstChannels;
    for (const auto &group : groups) {
        c.liveCategories_.push_back({group.id, group.name});
        auto add = [&](const char *name, int number) {
            Channel channel;
            channel.id = 101 + number;
            channel.name = name;
            channel.categoryId = group.id;
            channel.epgId = "demo" + std::to_string(channel.id) + ".tr";
            channel.adult = std::string(group.id) == "7";
            // The special cases below are found by exact name. Renaming such a channel in
            // channelGroups() turns its case off without any error.
            channel.hasLogo = channel.name != "Klasik Saz";
            channel.brokenLogo = channel.name == "Koşu Spor";
            channel.drops = channel.name == "Son Dakika TV";
            channel.hasGuide = channel.name != "Klasik Saz";
            // Two channels keep their past programmes, as panels offer for a few channels only.
            if (channel.name == "Anadolu TV" || channel.name == "Gündem 24")
                channel.archiveDays = 3;
            channel.feed = number % 3;
            channel.added = now - (number % 20) * day - 3600 * number;
            c.channels_.push_back(std::move(channel));
        };
        for (const char *name : group.channels)
            add(name, nextFirst++);
        for (const char *name : group.newer)
            add(name, nextNewer++);
    }

    for (const auto &group : movieGroups()) {
        // The archive sits after the genres, before the adult films, as panels tend to order them.
        if (std::string(group.id) == "18")
            c.vodCategories_.push_back(archiveCategory);
        c.vodCategories_.push_back({group.id, group.name});
    }
    // Only the recipe is stored here, so starting up doesn't wait for some five thousand films.
    // The time is captured by value: dates count from the `now` given to demo(), however late the
    // films are first asked for.
    c.films_->make = [now] { return demoFilms(now); };

    c.seriesCategories_ = seriesCategoryList;
    int nextEpisode = 3001;
    int seriesNumber = 0;
    for (const auto &plan : seriesPlans()) {
        const int i = seriesNumber++;
        Series series;
        series.id = 1 + i;
        series.name = plan.name;
        series.categoryId = plan.categoryId;
        series.genre = plan.genre;
        series.plot = plan.plot;
        series.cast = castFor(i + 3);
        series.director = directors[std::size_t(i + 5) % directors.size()];
        // The fixed "0" works because the month stays between 1 and 9. Series 0 gets 2015-01-15
        // and series 9 gets 2024-01-15.
        series.releaseDate = std::to_string(2015 + i) + "-0" + std::to_string(1 + i % 9) + "-15";
        series.rating = 6.0 + double((i * 13) % 35) / 10.0;
        series.lastModified = now - ((i * 11) % 60) * day - 7200 * i;
        series.seasonForm = plan.form;
        // Comes after the fields above, since the episodes take their series' id, name and season
        // form from them.
        addEpisodes(series, plan.episodesPerSeason, nextEpisode, i);
        // The first series' 2nd and 3rd episodes are long, to stop in and come back to.
        if (i == 0) {
            for (auto &episode : series.episodes) {
                if (episode.season == 1 && (episode.number == 2 || episode.number == 3)) {
                    episode.longClip = true;
                    episode.extension = "mkv";
                }
            }
        }
        c.series_.push_back(std::move(series));
    }
    c.index();
    return c;
}

// Makes n channels, n films and n / 10 series, so n below 10 gives no series. It shares the
// category lists with demo() but has no archive category. Ids start at 100001, 200001 and 300001,
// which keeps the three kinds apart up to 100,000 entries each.
Catalogue Catalogue::scaled(int n, std::int64_t now)
{
    static const std::array<const char *, 16> first = {
        "Anadolu", "Boğaziçi", "Ege", "Karadeniz", "Çukurova", "Işıklı", "Güneş", "Yıldız",
        "Özgür", "Şehir", "Dağ", "Gök", "İnci", "Ülke", "Çınar", "Deniz"};
    static const std::array<const char *, 16> second = {
        "Haber", "Spor", "Belgesel", "Çocuk", "Müzik", "Dizi", "Sinema", "Kültür",
        "Gezgin", "Yaşam", "Ekonomi", "Tarih", "Doğa", "Eğlence", "Bilim", "Sağlık"};
    static const std::array<const char *, 16> nouns = {
        "Rüzgâr", "Gölge", "Işık", "Şafak", "Sır", "Yolculuk", "Düş", "Fırtına",
        "Çığlık", "Gönül", "Ağıt", "Kıyı", "Köprü", "Öykü", "Ateş", "Bulut"};
    auto pick = [](const auto &list, int value) { return std::string(list[std::size_t(value) % list.size()]); };

    Catalogue c;
    for (const auto &group : channelGroups())
        c.liveCategories_.push_back({group.id, group.name});
    for (const auto &group : movieGroups())
        c.vodCategories_.push_back({group.id, group.name});
    c.seriesCategories_ = seriesCategoryList;

    for (int i = 0; i < n; ++i) {
        Channel channel;
        channel.id = 100001 + i;
        const auto &category = c.liveCategories_[std::size_t(i) % c.liveCategories_.size()];
        // The second word changes every 16 channels, so the pairs repeat after 256 and the number
        // at the end keeps names unique. Channel 17 is "Boğaziçi Spor 18".
        channel.name = pick(first, i) + " " + pick(second, i / 16) + " " + std::to_string(i + 1);
        channel.categoryId = category.id;
        channel.epgId = "scale" + std::to_string(channel.id) + ".tr";
        channel.adult = category.id == "7";
        channel.feed = i % 3;
        channel.added = now - (i % 500) * 3600;
        c.channels_.push_back(std::move(channel));
    }
    // Runs after this function has returned, so it holds its own copies of n, the time, the
    // categories and pick. The word lists need no capture because they are static and outlive the
    // call.
    c.films_->make = [n, now, vodCategories = c.vodCategories_, pick] {
        std::vector<Movie> movies;
        movies.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            Movie movie;
            movie.id = 200001 + i;
            const auto &vodCategory = vodCategories[std::size_t(i) % vodCategories.size()];
            movie.name = pick(nouns, i) + " " + pick(first, i / 16) + " " + std::to_string(i + 1);
            movie.categoryId = vodCategory.id;
            movie.genre = vodCategory.name;
            movie.extension = i % 3 == 1 ? "mp4" : "mkv";
            movie.rating = 5.0 + double((i * 37) % 45) / 10.0;
            // Odd films send the rating as text and even ones the added time, so no film here has
            // both as text.
            movie.ratingForm = i % 2 ? RatingForm::Text : RatingForm::Double;
            movie.added = now - (i % 1000) * 3600;
            movie.addedAsText = i % 2 == 0;
            movie.year = 1980 + i % 45;
            movie.plot = movie.name + " için üretilmiş örnek özet.";
            movie.director = directors[std::size_t(i) % directors.size()];
            movie.cast = castFor(i);
            movie.adult = vodCategory.id == "18";
            movies.push_back(std::move(movie));
        }
        return movies;
    };

    int nextEpisode = 5000001;
    for (int i = 0; i < n / 10; ++i) {
        Series series;
        series.id = 300001 + i;
        // Both words come from the same list, the first changing every 16 series: series 20 is
        // "Gölge Sır 21".
        series.name = pick(nouns, i / 16) + " " + pick(nouns, i) + " " + std::to_string(i + 1);
        series.categoryId = seriesCategoryList[std::size_t(i) % seriesCategoryList.size()].id;
        series.genre = "Dram";
        series.plot = series.name + " için üretilmiş örnek özet.";
        series.cast = castFor(i);
        series.director = directors[std::size_t(i) % directors.size()];
        series.releaseDate = "2020-01-01";
        series.rating = 7.0;
        series.lastModified = now - (i % 1000) * 3600;
        series.seasonForm = i % 2 ? SeasonForm::Array : SeasonForm::Object;
        addEpisodes(series, {3, 3}, nextEpisode, i);
        c.series_.push_back(std::move(series));
    }
    c.index();
    return c;
}

// Maps ids to positions, not pointers, so the maps stay right when the finished catalogue is
// returned by value. Call it once the lists are complete: entries added later wouldn't be found,
// and any that moved would be found in the wrong place. If an id came twice, the later entry would
// win. Films are indexed in films().
void Catalogue::index()
{
    for (std::size_t i = 0; i < channels_.size(); ++i)
        channelIndex_[channels_[i].id] = i;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        seriesIndex_[series_[i].id] = i;
        for (std::size_t e = 0; e < series_[i].episodes.size(); ++e)
            episodeIndex_[series_[i].episodes[e].id] = {i, e};
    }
}

// Null for an unknown id. The pointer leads into the catalogue's own list, so it must not outlive
// the catalogue.
const Channel *Catalogue::channel(int id) const
{
    auto it = channelIndex_.find(id);
    return it == channelIndex_.end() ? nullptr : &channels_[it->second];
}

const Catalogue::Films &Catalogue::films() const
{
    // The first caller makes the list while others arriving at the same time wait, so the films
    // are made once and no one sees them half done. If making them throws, the flag stays unset
    // and the next call tries again. Reaching the data through films_ is what lets a const method
    // fill it.
    std::call_once(films_->made, [films = films_.get()] {
        films->list = films->make();
        // Frees what the function captured, such as the category copy from scaled(). It comes
        // after the call, so a failed attempt still has its recipe.
        films->make = nullptr;
        for (std::size_t i = 0; i < films->list.size(); ++i)
            films->index[films->list[i].id] = i;
    });
    return *films_;
}

const std::vector<Movie> &Catalogue::movies() const
{
    return films().list;
}

// The first lookup pays for making the whole film list, even when the id turns out to be unknown
// and the answer is null.
const Movie *Catalogue::movie(int id) const
{
    const Films &f = films();
    auto it = f.index.find(id);
    return it == f.index.end() ? nullptr : &f.list[it->second];
}

const Series *Catalogue::seriesById(int id) const
{
    auto it = seriesIndex_.find(id);
    return it == seriesIndex_.end() ? nullptr : &series_[it->second];
}

const Episode *Catalogue::episode(int id) const
{
    auto it = episodeIndex_.find(id);
    // The pair holds the series' position and then the episode's place in that series' list,
    // counted after any rotation.
    return it == episodeIndex_.end() ? nullptr : &series_[it->second.first].episodes[it->second.second];
}

} // namespace demo
