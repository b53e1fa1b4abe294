#pragma once

// KOReader's files as the tests write them (kept out of the test's own file: moc does not read raw
// string literals).

#include <QByteArray>

namespace {

// A sidecar as KOReader writes it: its comment, "return", keys in brackets, trailing commas.
const QByteArray Sidecar(R"lua(-- we can read Lua syntax here!
return {
    ["annotations"] = {
        [1] = {
            ["chapter"] = "1장",
            ["datetime"] = "2024-03-05 21:14:03",
            ["drawer"] = "lighten",
            ["pageno"] = 12,
            ["pos0"] = "/body/DocFragment[3]/body/p[4]/text().0",
            ["text"] = "사랑은 오래 참고\
사랑은 온유하며",
        },
        [2] = {
            ["chapter"] = "2장",
            ["drawer"] = "underscore",
            ["note"] = "다시 읽을 것",
            ["pageno"] = 30,
            ["pos0"] = "/body/DocFragment[5]/body/p[1]/text().0",
            ["text"] = "He said \"no\" \u{2014} twice",
        },
        [3] = {
            ["chapter"] = "2장",
            ["note"] = "a note on a bookmark",
            ["pageno"] = 31,
            ["text"] = "in 2장",
        },
        [4] = {
            ["pageno"] = 32,
            ["text"] = "in 2장",
        },
        [5] = {
            ["drawer"] = "lighten",
            ["note"] = "a note without highlighted text",
            ["pageno"] = 33,
            ["pos0"] = "/body/DocFragment[5]/body/p[9]/text().0",
        },
    },
    ["doc_props"] = {
        ["authors"] = "김 작가\
이 작가",
        ["title"] = "책 제목",
        ["language"] = "ko",
    },
    ["percent_finished"] = 0.5,
    ["summary"] = {
        ["status"] = "reading",
    },
}
)lua");

const QByteArray OldSidecar(R"lua(return {
    ["bookmarks"] = {
        [1] = { ["highlighted"] = true, ["notes"] = "second", ["page"] = 40, ["text"] = "Page 40 second" },
    },
    ["highlight"] = {
        [40] = { [1] = { ["chapter"] = "B", ["text"] = "second", ["datetime"] = "x" } },
        [7] = { [1] = { ["chapter"] = "A", ["text"] = "first" }, [2] = { ["text"] = "first again" } },
    },
    ["stats"] = { ["title"] = "Old Book", ["authors"] = "" },
})lua");

const QByteArray OneBookJson(R"({"title":"책","author":"저자","entries":[
                {"chapter":"1","page":12,"text":"첫 문장","time":1700000000,"sort":"highlight"},
                {"chapter":"1","page":13,"text":"둘째","note":"메모"},
                {"page":14,"text":"","note":"a note alone"}]})");
const QByteArray DocumentsJson(R"({"documents":[{"title":"A","entries":[{"page":"iv","text":"a"}]},
                                           {"title":"B","author":"X\nY","entries":[{"text":"b"}]}],
                          "version":"ko"})");
const QByteArray ShortJson(R"({"documents":[{"title":"A","entries":[{"page":1,"text":"a","note":"n"}]}]})");

} // namespace
