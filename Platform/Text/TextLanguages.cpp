#include "Platform/Text/TextLanguages.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <array>

namespace Platform {
namespace {

const QString englishCode = QStringLiteral("eng");

// Two-letter language codes of the locale and the names Tesseract's data
// files have for them.
struct LanguageCode {
    const char* iso;
    const char* tesseract;
};

constexpr std::array languageCodes{
    LanguageCode{"af", "afr"}, LanguageCode{"am", "amh"}, LanguageCode{"ar", "ara"}, LanguageCode{"as", "asm"}, LanguageCode{"az", "aze"},
    LanguageCode{"be", "bel"}, LanguageCode{"bg", "bul"}, LanguageCode{"bn", "ben"}, LanguageCode{"bo", "bod"}, LanguageCode{"br", "bre"},
    LanguageCode{"bs", "bos"}, LanguageCode{"ca", "cat"}, LanguageCode{"co", "cos"}, LanguageCode{"cs", "ces"}, LanguageCode{"cy", "cym"},
    LanguageCode{"da", "dan"}, LanguageCode{"de", "deu"}, LanguageCode{"dv", "div"}, LanguageCode{"dz", "dzo"}, LanguageCode{"el", "ell"},
    LanguageCode{"en", "eng"}, LanguageCode{"eo", "epo"}, LanguageCode{"es", "spa"}, LanguageCode{"et", "est"}, LanguageCode{"eu", "eus"},
    LanguageCode{"fa", "fas"}, LanguageCode{"fi", "fin"}, LanguageCode{"fo", "fao"}, LanguageCode{"fr", "fra"}, LanguageCode{"fy", "fry"},
    LanguageCode{"ga", "gle"}, LanguageCode{"gd", "gla"}, LanguageCode{"gl", "glg"}, LanguageCode{"gu", "guj"}, LanguageCode{"he", "heb"},
    LanguageCode{"hi", "hin"}, LanguageCode{"hr", "hrv"}, LanguageCode{"ht", "hat"}, LanguageCode{"hu", "hun"}, LanguageCode{"hy", "hye"},
    LanguageCode{"id", "ind"}, LanguageCode{"is", "isl"}, LanguageCode{"it", "ita"}, LanguageCode{"iu", "iku"}, LanguageCode{"ja", "jpn"},
    LanguageCode{"jv", "jav"}, LanguageCode{"ka", "kat"}, LanguageCode{"kk", "kaz"}, LanguageCode{"km", "khm"}, LanguageCode{"kn", "kan"},
    LanguageCode{"ko", "kor"}, LanguageCode{"ku", "kmr"}, LanguageCode{"ky", "kir"}, LanguageCode{"la", "lat"}, LanguageCode{"lb", "ltz"},
    LanguageCode{"lo", "lao"}, LanguageCode{"lt", "lit"}, LanguageCode{"lv", "lav"}, LanguageCode{"mi", "mri"}, LanguageCode{"mk", "mkd"},
    LanguageCode{"ml", "mal"}, LanguageCode{"mn", "mon"}, LanguageCode{"mr", "mar"}, LanguageCode{"ms", "msa"}, LanguageCode{"mt", "mlt"},
    LanguageCode{"my", "mya"}, LanguageCode{"nb", "nor"}, LanguageCode{"ne", "nep"}, LanguageCode{"nl", "nld"}, LanguageCode{"nn", "nor"},
    LanguageCode{"no", "nor"}, LanguageCode{"oc", "oci"}, LanguageCode{"or", "ori"}, LanguageCode{"pa", "pan"}, LanguageCode{"pl", "pol"},
    LanguageCode{"ps", "pus"}, LanguageCode{"pt", "por"}, LanguageCode{"qu", "que"}, LanguageCode{"ro", "ron"}, LanguageCode{"ru", "rus"},
    LanguageCode{"sa", "san"}, LanguageCode{"sd", "snd"}, LanguageCode{"si", "sin"}, LanguageCode{"sk", "slk"}, LanguageCode{"sl", "slv"},
    LanguageCode{"sq", "sqi"}, LanguageCode{"sr", "srp"}, LanguageCode{"su", "sun"}, LanguageCode{"sv", "swe"}, LanguageCode{"sw", "swa"},
    LanguageCode{"ta", "tam"}, LanguageCode{"te", "tel"}, LanguageCode{"tg", "tgk"}, LanguageCode{"th", "tha"}, LanguageCode{"ti", "tir"},
    LanguageCode{"tl", "fil"}, LanguageCode{"to", "ton"}, LanguageCode{"tr", "tur"}, LanguageCode{"tt", "tat"}, LanguageCode{"ug", "uig"},
    LanguageCode{"uk", "ukr"}, LanguageCode{"ur", "urd"}, LanguageCode{"uz", "uzb"}, LanguageCode{"vi", "vie"}, LanguageCode{"yi", "yid"},
    LanguageCode{"yo", "yor"}, LanguageCode{"zh", "chi_sim"},
};

// Three-letter locale languages that Tesseract names alike.
constexpr std::array ownCodes{"ceb", "chr", "fil"};

// Where the distributions put Tesseract's data when TESSDATA_PREFIX is not
// set: Debian and Ubuntu (Tesseract 5, then 4), then Fedora, Arch and a
// build of one's own.
constexpr std::array dataFolders{"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                                 "/usr/share/tessdata", "/usr/local/share/tessdata"};

bool hasTextData(const QString& folder, const QString& code)
{
    return !folder.isEmpty() && QFileInfo(folder + u'/' + code + QStringLiteral(".traineddata")).isFile();
}

} // namespace

QString TextLanguages::codeFor(const QString& locale)
{
    // language[_territory][.codeset][@modifier]
    QString language = locale.section(u'@', 0, 0).section(u'.', 0, 0);
    const QString modifier = locale.section(u'@', 1, 1);
    const QString territory = language.section(u'_', 1, 1).toUpper();
    language = language.section(u'_', 0, 0).toLower();
    if (language == u"zh" && (territory == u"TW" || territory == u"HK" || territory == u"MO" || modifier == u"Hant"))
        return QStringLiteral("chi_tra");
    if (language == u"sr" && modifier.compare(QStringLiteral("latin"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("srp_latn");
    for (const LanguageCode& code : languageCodes)
        if (language == QLatin1StringView(code.iso))
            return QString::fromLatin1(code.tesseract);
    for (const char* own : ownCodes)
        if (language == QLatin1StringView(own))
            return language;
    return {};
}

QStringList TextLanguages::wanted(const QProcessEnvironment& environment)
{
    QStringList locales;
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environment.value(QString::fromLatin1(name));
        if (!locale.isEmpty())
            break;
    }
    // GNU gettext passes over LANGUAGE in the C locale, and so does this.
    const bool plain = locale.isEmpty() || locale == u"C" || locale.startsWith(QStringLiteral("C.")) || locale == u"POSIX";
    if (!plain)
        locales << environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts) << locale;
    QStringList found;
    for (const QString& each : locales) {
        const QString code = codeFor(each);
        if (!code.isEmpty() && !found.contains(code))
            found.append(code);
    }
    return found;
}

QString TextLanguages::dataFolder(const QProcessEnvironment& environment)
{
    const QString prefix = environment.value(QStringLiteral("TESSDATA_PREFIX"));
    if (!prefix.isEmpty())
        return QDir::cleanPath(prefix);
    for (const char* folder : dataFolders) {
        const QDir dir(QString::fromLatin1(folder));
        if (!dir.entryList({QStringLiteral("*.traineddata")}, QDir::Files).isEmpty())
            return dir.path();
    }
    return {};
}

QString TextLanguages::inUse(const QProcessEnvironment& environment)
{
    const QString folder = dataFolder(environment);
    QStringList languages;
    for (const QString& code : wanted(environment))
        if (code != englishCode && hasTextData(folder, code))
            languages.append(code);
    // The user's own first: Tesseract reads with the first language and
    // tries the others on the words it is unsure of.
    languages.append(englishCode);
    return languages.join(u'+');
}

QStringList TextLanguages::missing(const QProcessEnvironment& environment)
{
    const QString folder = dataFolder(environment);
    QStringList languages;
    for (const QString& code : wanted(environment))
        if (!hasTextData(folder, code))
            languages.append(code);
    return languages;
}

QString TextLanguages::names(const QString& languages)
{
    QStringList names;
    for (const QString& code : languages.split(u'+', Qt::SkipEmptyParts)) {
        QString name;
        for (const LanguageCode& known : languageCodes) {
            if (code == QLatin1StringView(known.tesseract)) {
                name = QLocale::languageToString(QLocale(QString::fromLatin1(known.iso)).language());
                break;
            }
        }
        if (code == u"chi_tra")
            name = QStringLiteral("Traditional Chinese");
        else if (code == u"chi_sim")
            name = QStringLiteral("Simplified Chinese");
        else if (code == u"srp_latn")
            name = QStringLiteral("Serbian (Latin)");
        else if (code == u"fil")
            name = QStringLiteral("Filipino");
        names.append(name.isEmpty() ? code : name);
    }
    if (names.size() <= 1)
        return names.value(0);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace Platform
