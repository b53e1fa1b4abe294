#include "ui/main/MainMenus.h"

#include "ui/widgets/Icons.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace quotarium {

namespace {
// One row of a menu table. An empty name is a separator; a row with `submenu` set opens a submenu
// with that caption (its items follow with depth + 1).
struct Item {
    const char16_t* name;
    const char16_t* caption;
    QKeySequence shortcut;
    const char* icon = nullptr;
    int depth = 0;
    bool submenu = false;
};

const Item Separator{u"", u"", {}};

QKeySequence key(QKeyCombination k) {
    return QKeySequence(k);
}

void fill(QMenu* top, const std::initializer_list<Item>& items, MainMenus& menus, QObject* owner) {
    QList<QMenu*> stack{top};
    for (const Item& item : items) {
        stack.resize(item.depth + 1);
        QMenu* menu = stack.back();
        if (item.submenu) {
            QMenu* sub = menu->addMenu(QString::fromUtf16(item.caption));
            stack.append(sub);
            continue;
        }
        const QString name = QString::fromUtf16(item.name);
        if (name.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        auto* action = new QAction(QString::fromUtf16(item.caption), owner);
        action->setObjectName(name);
        if (!item.shortcut.isEmpty())
            action->setShortcut(item.shortcut);
        if (item.icon)
            action->setIcon(ThemeIcon(item.icon));
        menu->addAction(action);
        menus.actions.insert(name, action);
    }
}
} // namespace

void MainMenus::build(QMenuBar* menuBar, QObject* owner) {
    QMenu* program = menuBar->addMenu(QStringLiteral("프로그램"));
    fill(program,
         {
             {u"mmAboutQuotarium", u"이 프로그램은", {}, "help-about"},
             {u"mmAboutOstra", u"Ostra 프로젝트는", {}},
             Separator,
             {u"mmHideSourcesPanel", u"출처 패널 감추기", key(Qt::ALT | Qt::Key_P)},
             Separator,
             {u"mmAlwaysOntop", u"항상 위로", key(Qt::ALT | Qt::Key_T)},
             Separator,
             {u"mmTerminate", u"종료", {}, "application-exit"},
         },
         *this, owner);
    QMenu* settings = menuBar->addMenu(QStringLiteral("설정"));
    fill(settings,
         {
             {u"mmConfigGeral", u"환경설정", {}, "preferences-system"},
             {u"mmCfgTail", u"티스토리 인용 카드용 꼬리말 설정 (메모장)", {}, "accessories-text-editor"},
         },
         *this, owner);
    QMenu* sources = menuBar->addMenu(QStringLiteral("출처"));
    fill(sources,
         {
             {u"mmFindThisSource", u"이 출처의 인용 카드만 보기 (더블 클릭)", {}, "edit-find"},
             Separator,
             {u"mmCopySourceFromSources", u"[출처] 복사", {}, "edit-copy"},
             Separator,
             {u"mmShowAllSources", u"출처 모두 보기 (출처 목록에서 ESC)", {}, "view-list-details"},
         },
         *this, owner);
    QMenu* cards = menuBar->addMenu(QStringLiteral("인용구"));
    fill(cards,
         {
             {u"mmSearch", u"검색", key(Qt::Key_F7), "edit-find"},
             Separator,
             {u"mmAddNewCitation", u"새 인용구 추가", {}, "document-new"},
             {u"mmAddNewDataWithSource", u"선택한 인용 카드의 출처로 새 인용 카드 추가", key(Qt::Key_Insert),
              "list-add"},
             {u"mmModifyCitation", u"수정 (더블클릭)", {}, "document-edit"},
             {u"mmDeleteCitation", u"삭제", {}, "edit-delete"},
             Separator,
             {u"mmCopySource", u"[출처] 복사", {}, "edit-copy"},
             {u"mmCopyCitation", u"[인용구] 복사", {}, "edit-copy"},
             {u"mmCopyAsBlogTitle", u"블로그용 제목으로 복사", {}, "edit-copy"},
             Separator,
             {u"mmPasteAsSource", u"선택한 카드의 [출처]에 붙여넣기", {}, "edit-paste"},
             Separator,
             {u"mmChangeSourceBatch", u"[출처] 일괄 변경하기", {}, "edit-find-replace"},
             {u"mmRemakeSourceList", u"<출처 목록> 지우고 다시 만들기", {}, "view-refresh"},
             Separator,
             {u"mmViewAllInListToBrowser", u"보이는 인용구를 모두 브라우저로 보기",
              key(Qt::CTRL | Qt::Key_F5), "internet-web-browser"},
             {u"mmViewToBrowseBySource", u"이 출처의 인용구만 브라우저로 보기", {}, "internet-web-browser"},
             Separator,
             {u"mmSaveAsText", u"이 출처의 인용구를 목록으로 저장하기 (Text)", {}, "text-x-generic"},
             {u"mmSaveHTMLCSSCitation",
              u"이 출처의 인용구를 티스토리 인용 카드로 저장하기 (HTML)",
              {},
              "text-html"},
             {u"mmSaveThisCitationToImage",
              u"선택한 인용 카드를 이미지로 저장하기 (JPG)",
              {},
              "image-x-generic"},
             Separator,
             {u"mmShowAllContents", u"인용구 모두 보기 (인용구 목록에서 ESC)", {}, "view-list-details"},
             Separator,
             {u"mmOpenCitationTextFile", u"텍스트 파일에서 추가하기", {}, "document-open"},
             Separator,
             {u"mmSaveAllDataNow", u"자료를 지금 Backup", key(Qt::ALT | Qt::Key_S), "document-save"},
             {u"N34", u"자료를 다른 이름으로 Backup", {}, "document-save-as"},
         },
         *this, owner);
    QMenu* sites = menuBar->addMenu(QStringLiteral("사이트"));
    fill(sites,
         {
             {u"N24", u"Tavrimok 사이트", {}},
             {u"mmPeltasTistory", u"Peltas 블로그", {}},
             {u"L2", u"Ostra 프로젝트", {}},
             Separator,
             {u"mmSpeechtexter", u"SpeechTexter", {}},
             {u"mmVoicenotbook", u"Voice notbook", {}},
             {u"mmSpeechnotes", u"Speechnotes", {}},
             {u"mmSpeechlogger", u"Speechlogger", {}},
             {u"mmDictation", u"Dictation", {}},
             {u"mmGoogleVoiceRecognition", u"Google Voice Recognition", {}},
         },
         *this, owner);
    QMenu* other = menuBar->addMenu(QStringLiteral("기타"));
    fill(other,
         {
             {u"N32", u"자료 폴더 열기", {}, "folder-open"},
             {u"N33", u"이미지 폴더 열기", {}, "folder-pictures"},
             Separator,
             {u"", u"특수 기능", {}, nullptr, 0, true},
             {u"", u"자료 비우기", {}, nullptr, 1, true},
             {u"mmDeleteAllSources", u"출처 목록 비우기", {}, "edit-clear", 2},
             {u"mmDeleteAllContents", u"인용구 비우기", {}, "edit-clear", 2},
             {u"", u"", {}, nullptr, 1},
             {u"mmLoadOldVersionData", u"이전 버전 자료 가져오기", {}, "document-import", 1},
         },
         *this, owner);

    // The popup items that share a key with a main-menu item show it, but only the main-menu item
    // owns the shortcut, so one key press runs the command once.
    cardsPopup = new QMenu();
    cardsPopup->setObjectName(QStringLiteral("PopupMenuContents"));
    fill(cardsPopup,
         {
             {u"t1", u"수정 (더블클릭)", {}, "document-edit"},
             {u"N22", u"선택한 출처로 새 인용 카드 추가", key(Qt::Key_Insert), "list-add"},
             Separator,
             {u"N8", u"삭제", {}, "edit-delete"},
             Separator,
             {u"N10", u"[출처] 복사", {}, "edit-copy"},
             {u"q1", u"[인용구] 복사", {}, "edit-copy"},
             {u"N3", u"블로그용 제목으로 복사", {}, "edit-copy"},
             Separator,
             {u"N13", u"[출처]에 붙여넣기", {}, "edit-paste"},
             Separator,
             {u"pmSearchBySourceSelected", u"이 [출처]로 검색하기", {}, "edit-find"},
             Separator,
             {u"N18", u"[출처] 일괄 변경하기", {}, "edit-find-replace"},
             {u"c1", u"<출처 목록> 다시 만들기", {}, "view-refresh"},
             Separator,
             {u"N40", u"보이는 인용구를 모두 브러우저로 보기", key(Qt::CTRL | Qt::Key_F5),
              "internet-web-browser"},
             {u"pmBrowserViewer", u"이 출처의 인용구만 브라우저로 보기", {}, "internet-web-browser"},
             Separator,
             {u"N28", u"이 출처의 인용구를 목록으로 저장하기 (Text)", {}, "text-x-generic"},
             {u"d1", u"이 출처의 인용구를 티스토리 인용 카드로 저장하기 (HTML)", {}, "text-html"},
             {u"pmSaveCitationImageSelected",
              u"선택한 인용구를 이미지로 저장하기 (JPG)",
              {},
              "image-x-generic"},
             Separator,
             {u"pmSaveDataNow", u"자료 저장하기", key(Qt::ALT | Qt::Key_S), "document-save"},
         },
         *this, owner);
    for (const char16_t* shared : {u"N22", u"N40", u"pmSaveDataNow"})
        action(QString::fromUtf16(shared))->setShortcutContext(Qt::WidgetShortcut);

    sourcesPopup = new QMenu();
    sourcesPopup->setObjectName(QStringLiteral("PopupMenuSources"));
    fill(sourcesPopup,
         {
             {u"pmFindSourceSources", u"이 출처의 인용 카드만 보기 (더블클릭)", {}, "edit-find"},
             Separator,
             {u"pmCopySourceSources", u"[출처] 복사", {}, "edit-copy"},
         },
         *this, owner);

    action(QStringLiteral("mmHideSourcesPanel"))->setCheckable(true);
    action(QStringLiteral("mmAlwaysOntop"))->setCheckable(true);
}

QAction* MainMenus::action(const QString& name) const {
    return actions.value(name);
}

} // namespace quotarium
