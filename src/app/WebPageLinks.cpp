/*
 * Holds the fixed web addresses the program offers, as two lists that are each built at the first
 * call and then shared, so callers can keep the returned references. The maker's addresses are
 * derived from the project site's address, so a change there reaches them too.
 */
#include "app/WebPageLinks.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace quotarium {

QString ProjectSiteAddress() {
    return u"https://ostra.example.org/"_s;
}

const QList<WebPageLink>& SpeechRecognitionPages() {
    static const QList<WebPageLink> pages = {
        {u"mmSpeechtexter"_s, u"SpeechTexter"_s, u"https://www.speechtexter.com/"_s},
        {u"mmVoicenotbook"_s, u"Voice notbook"_s, u"https://voicenotebook.com/"_s},
        {u"mmSpeechnotes"_s, u"Speechnotes"_s, u"https://speechnotes.co/"_s},
        {u"mmSpeechlogger"_s, u"Speechlogger"_s, u"https://speechlogger.appspot.com/en/"_s},
        {u"mmDictation"_s, u"Dictation"_s, u"https://dictation.io/speech"_s},
        {u"mmGoogleVoiceRecognition"_s, u"Google Voice Recognition"_s,
         u"https://www.google.com/intl/en/chrome/demos/speech.html"_s},
    };
    return pages;
}

const QList<WebPageLink>& MakerPages() {
    // The maker's pages hang below the product family's site.
    static const QList<WebPageLink> pages = [] {
        const QUrl site(ProjectSiteAddress());
        // Follows the rules for relative links: "blog/" is added to the site's own folder, while
        // "/ostra" starts again at the host. Were the site to lie below "/x/", the results would
        // be "/x/blog/" and "/ostra".
        const auto page = [&site](const QString& path) { return site.resolved(QUrl(path)).toString(); };
        return QList<WebPageLink>{
            {u"N24"_s, u"Tavrimok 사이트"_s, site.toString()},
            {u"mmPeltasTistory"_s, u"Peltas 블로그"_s, page(u"blog/"_s)},
            {u"L2"_s, u"Ostra 프로젝트"_s, page(u"/ostra"_s)},
        };
    }();
    return pages;
}

} // namespace quotarium
