#include "catalogue.h"

#include <algorithm>
#include <array>

namespace demo {

namespace {

constexpr std::int64_t day = 24 * 60 * 60;

struct ChannelGroup
{
    const char *id;
    const char *name;
    std::vector<const char *> channels;
};

const std::vector<ChannelGroup> &channelGroups()
{
    static const std::vector<ChannelGroup> groups = {
        {"1", "Ulusal", {"Anadolu TV", "Boğaziçi Kanal", "Ege Yıldız TV", "Karadeniz Türk", "Güneşli TV", "Çınar TV"}},
        {"2", "Haber", {"Anadolu Haber", "Gündem 24", "Şehir Haber", "İstanbul Haber Türk", "Ekonomi Işık TV", "Son Dakika TV"}},
        {"3", "Spor", {"Ege Spor", "Spor Arena", "Futbol Gücü", "Basketbol Dünyası", "Güreş ve Pehlivan TV", "Koşu Spor"}},
        {"4", "Belgesel", {"Doğa Belgesel", "Tarih Gezgini", "Okyanus Yaşamı", "Bilim Işığı", "Anadolu Medeniyetleri", "Göçmen Kuşlar TV"}},
        {"5", "Çocuk", {"Çocuk Dünyası", "Minik Kuşlar", "Masal Diyarı", "Oyuncak Kutusu", "Şirin Çizgi"}},
        {"6", "Müzik", {"Türkü Evi", "Pop Müzik TR", "Arabesk Gönül", "Klasik Saz"}},
        {"7", "TR | Yetişkin 18+", {"Gece Kuşu 18+", "Kırmızı Oda 18+"}},
    };
    return groups;
}

struct MovieGroup
{
    const char *id;
    const char *name;
    const char *genre;
    const char *plot;
    std::vector<const char *> titles;
};

const std::vector<MovieGroup> &movieGroups()
{
    static const std::vector<MovieGroup> groups = {
        {"11", "Aksiyon", "Aksiyon",
         "Emekli bir özel harekât subayı, İstanbul'un karanlık sokaklarında son bir görev için geri döner.",
         {"Kara Şimşek", "Son Görev: İstanbul", "Gölgedeki Avcı", "Çelik Yumruk", "Sınırda Ateş",
          "Kızıl Dağın Kartalı", "Yıldırım Operasyonu", "Gece Baskını"}},
        {"12", "Komedi", "Komedi",
         "Birbirinden tuhaf komşular, apartmanın çatısında düzenlenen düğün için güçlerini birleştirir.",
         {"Şaşkın Komşular", "Bizim Apartman", "Tatil Kaçkınları", "Çılgın Dayı", "Öğretmenim Çok Yaşa",
          "Gülümse Biraz", "Hayırlı Olsun Kardeşim", "Kaynanam Geliyor"}},
        {"13", "Dram", "Dram",
         "Ege'de küçük bir kasabada, yıllar sonra dönen bir kızın babasıyla hesaplaşması.",
         {"Sessiz Çığlık", "Eylül'ün Son Günü", "Gönül Yarası", "Unutulmuş Şehir", "Bir Ömür Yetmez",
          "Yağmurdan Sonra", "Işıklar Sönmeden", "Kırık Saat"}},
        {"14", "Aile ve Çocuk", "Aile",
         "Meraklı çocuklar, dedelerinin bahçesinde konuşan bir kaplumbağayla büyük bir maceraya atılır.",
         {"Minik Ayı Pıtırcık", "Uçan Halı Macerası", "Dedemin Bahçesi", "Kayıp Köpek Çomar",
          "Büyülü Orman", "Küçük Mucit Ömer", "Denizdeki Şato", "Karlar Ülkesi"}},
        {"15", "Korku ve Gerilim", "Korku",
         "Terk edilmiş bir konakta geceyi geçirmek zorunda kalan dört arkadaş, duvarlardaki fısıltıları duyar.",
         {"Karanlık Kuyu", "Gece Yarısı Çağrısı", "Terk Edilmiş Konak", "Fısıltılar", "Ölü Sessizlik",
          "Sisli Vadi", "Bodrum Katı", "Üçüncü Kapı"}},
        {"16", "Bilim Kurgu", "Bilim Kurgu",
         "Dünya'dan ayrılan son gemideki mürettebat, zamanın kırıldığı bir bölgeye sürüklenir.",
         {"Yıldızlararası Göç", "Zaman Kırığı", "Mars'taki Çiftlik", "Son İnsan", "Yapay Gönül",
          "Kuantum Şehri", "Göktaşı Alarmı", "Derin Uzay İstasyonu"}},
        {"17", "Belgesel Filmler", "Belgesel",
         "Anadolu'nun dört bir yanında, doğanın ve insanın yüzyıllardır süren ortak hikâyesi.",
         {"Anadolu'nun Kuşları", "Göbeklitepe'nin Sırrı", "İpek Yolu Günlükleri", "Buzulların Ötesinde",
          "Kapadokya'da Bir Yıl", "Çay Toplayıcıları", "Boğaziçi Akıntıları", "Yeşilırmak'ın Çocukları"}},
        {"18", "TR | Yetişkin 18+ Filmler", "Yetişkin",
         "Yalnızca yetişkinler için bir gece hikâyesi.",
         {"Gece Yarısı Hikâyeleri", "Yasak Bölge", "Gizli Dünya", "Kızıl Oda"}},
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

struct SeriesPlan
{
    const char *name;
    const char *categoryId;
    const char *genre;
    const char *plot;
    SeasonForm form;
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
            const int kind = (seed + s * 3 + e) % 7;
            if (kind == 0) {
                episode.titleMissing = true;
            } else if (kind == 1) {
                episode.title = "";
            } else {
                episode.title = std::to_string(e) + ". Bölüm: "
                                + episodeTitles[std::size_t(seed + s + e * 5) % episodeTitles.size()];
            }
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
        for (auto &episode : season)
            series.episodes.push_back(std::move(episode));
    }
    series.seasons = int(perSeason.size());
}

} // namespace

Catalogue Catalogue::demo(std::int64_t now)
{
    Catalogue c;
    int feed = 0;
    int channelNumber = 0;
    for (const auto &group : channelGroups()) {
        c.liveCategories_.push_back({group.id, group.name});
        for (const char *name : group.channels) {
            Channel channel;
            channel.id = 101 + channelNumber;
            channel.name = name;
            channel.categoryId = group.id;
            channel.epgId = "demo" + std::to_string(channel.id) + ".tr";
            channel.adult = std::string(group.id) == "7";
            channel.hasLogo = channel.name != "Klasik Saz";
            channel.brokenLogo = channel.name == "Koşu Spor";
            channel.drops = channel.name == "Son Dakika TV";
            channel.feed = feed++ % 3;
            channel.added = now - (channelNumber % 20) * day - 3600 * channelNumber;
            c.channels_.push_back(std::move(channel));
            ++channelNumber;
        }
    }

    int movieNumber = 0;
    for (const auto &group : movieGroups()) {
        c.vodCategories_.push_back({group.id, group.name});
        for (const char *title : group.titles) {
            const int i = movieNumber++;
            Movie movie;
            movie.id = 2001 + i;
            movie.name = title;
            movie.categoryId = group.id;
            movie.genre = group.genre;
            movie.adult = std::string(group.id) == "18";
            if (movie.adult)
                movie.name += " 18+";
            movie.extension = i % 3 == 1 ? "mp4" : "mkv";
            movie.rating = 5.0 + double((i * 37) % 45) / 10.0;
            static const RatingForm forms[] = {RatingForm::Double, RatingForm::Text,
                                               RatingForm::Integer, RatingForm::Missing,
                                               RatingForm::Empty, RatingForm::Text,
                                               RatingForm::Double, RatingForm::NotAvailable};
            movie.ratingForm = forms[i % 8];
            if (movie.ratingForm == RatingForm::Integer)
                movie.rating = double(int(movie.rating));
            movie.added = now - ((i * 37) % 400) * day - 3600 * i;
            movie.addedAsText = i % 2 == 0;
            movie.year = 1994 + (i * 7) % 31;
            movie.plot = group.plot;
            movie.plotAsDescription = i % 4 == 3;
            movie.coverAsMovieImage = i % 6 == 5;
            movie.director = directors[std::size_t(i) % directors.size()];
            movie.cast = castFor(i);
            c.movies_.push_back(std::move(movie));
        }
    }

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
        series.releaseDate = std::to_string(2015 + i) + "-0" + std::to_string(1 + i % 9) + "-15";
        series.rating = 6.0 + double((i * 13) % 35) / 10.0;
        series.lastModified = now - ((i * 11) % 60) * day - 7200 * i;
        series.seasonForm = plan.form;
        addEpisodes(series, plan.episodesPerSeason, nextEpisode, i);
        c.series_.push_back(std::move(series));
    }
    c.index();
    return c;
}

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
        channel.name = pick(first, i) + " " + pick(second, i / 16) + " " + std::to_string(i + 1);
        channel.categoryId = category.id;
        channel.epgId = "scale" + std::to_string(channel.id) + ".tr";
        channel.adult = category.id == "7";
        channel.feed = i % 3;
        channel.added = now - (i % 500) * 3600;
        c.channels_.push_back(std::move(channel));

        Movie movie;
        movie.id = 200001 + i;
        const auto &vodCategory = c.vodCategories_[std::size_t(i) % c.vodCategories_.size()];
        movie.name = pick(nouns, i) + " " + pick(first, i / 16) + " " + std::to_string(i + 1);
        movie.categoryId = vodCategory.id;
        movie.genre = vodCategory.name;
        movie.extension = i % 3 == 1 ? "mp4" : "mkv";
        movie.rating = 5.0 + double((i * 37) % 45) / 10.0;
        movie.ratingForm = i % 2 ? RatingForm::Text : RatingForm::Double;
        movie.added = now - (i % 1000) * 3600;
        movie.addedAsText = i % 2 == 0;
        movie.year = 1980 + i % 45;
        movie.plot = movie.name + " için üretilmiş örnek özet.";
        movie.director = directors[std::size_t(i) % directors.size()];
        movie.cast = castFor(i);
        movie.adult = vodCategory.id == "18";
        c.movies_.push_back(std::move(movie));
    }

    int nextEpisode = 5000001;
    for (int i = 0; i < n / 10; ++i) {
        Series series;
        series.id = 300001 + i;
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

void Catalogue::index()
{
    for (std::size_t i = 0; i < channels_.size(); ++i)
        channelIndex_[channels_[i].id] = i;
    for (std::size_t i = 0; i < movies_.size(); ++i)
        movieIndex_[movies_[i].id] = i;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        seriesIndex_[series_[i].id] = i;
        for (std::size_t e = 0; e < series_[i].episodes.size(); ++e)
            episodeIndex_[series_[i].episodes[e].id] = {i, e};
    }
}

const Channel *Catalogue::channel(int id) const
{
    auto it = channelIndex_.find(id);
    return it == channelIndex_.end() ? nullptr : &channels_[it->second];
}

const Movie *Catalogue::movie(int id) const
{
    auto it = movieIndex_.find(id);
    return it == movieIndex_.end() ? nullptr : &movies_[it->second];
}

const Series *Catalogue::seriesById(int id) const
{
    auto it = seriesIndex_.find(id);
    return it == seriesIndex_.end() ? nullptr : &series_[it->second];
}

const Episode *Catalogue::episode(int id) const
{
    auto it = episodeIndex_.find(id);
    return it == episodeIndex_.end() ? nullptr : &series_[it->second.first].episodes[it->second.second];
}

} // namespace demo
