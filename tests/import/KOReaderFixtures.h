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

// The older layout of a reflowed book, as KOReader's writer left it: the pages in the order of a Lua
// hash, each page's highlights in the order they were made, places as xpointers.
const QByteArray OldEpubSidecar(R"lua(-- we can read Lua syntax here!
return {
    ["highlight"] = {
        [2] = {
            [1] = {
                ["datetime"] = "2020-11-14 15:02:42",
                ["drawer"] = "lighten",
                ["pos0"] = "/body/DocFragment[2]/body/p[9]/text().4",
                ["pos1"] = "/body/DocFragment[2]/body/p[9]/text().30",
                ["text"] = "two",
            },
        },
        [5] = {
            [1] = {
                ["datetime"] = "2020-11-14 15:10:00",
                ["pos0"] = "/body/DocFragment[3]/body/p[12]/text().0",
                ["pos1"] = "/body/DocFragment[3]/body/p[12]/text().9",
                ["text"] = "five, later in the page",
            },
            [2] = {
                ["datetime"] = "2020-11-14 15:11:00",
                ["pos0"] = "/body/DocFragment[3]/body/p[3]/text()[2].7",
                ["pos1"] = "/body/DocFragment[3]/body/p[3]/text()[2].20",
                ["text"] = "five, earlier in the page",
            },
        },
        [3] = {
            [1] = {
                ["pos0"] = "/body/DocFragment[2]/body/p[20]/text().15",
                ["pos1"] = "/body/DocFragment[2]/body/p[20]/text().40",
                ["text"] = "three, further into the paragraph",
            },
            [2] = {
                ["pos0"] = "/body/DocFragment[2]/body/p[20]/text().2",
                ["pos1"] = "/body/DocFragment[2]/body/p[20]/text().9",
                ["text"] = "three, at its start",
            },
        },
        [1] = {
            [1] = {
                ["chapter"] = "I",
                ["pos0"] = "/body/DocFragment[1]/body/p[1]/text().0",
                ["pos1"] = "/body/DocFragment[1]/body/p[1]/text().5",
                ["text"] = "one",
            },
        },
        [4] = {
            [1] = { ["datetime"] = "2020-11-14 15:20:00", ["text"] = "four, made last" },
            [2] = { ["datetime"] = "2020-11-14 15:00:00", ["text"] = "four, made first" },
        },
    },
    ["doc_props"] = { ["title"] = "Alice", ["authors"] = "Lewis Carroll" },
    ["highlights_imported"] = true,
})lua");

// The older layout of a fixed-page book (PDF): places are points; a selection may run backwards.
const QByteArray OldPdfSidecar(R"lua(return {
    ["highlight"] = {
        [10] = {
            [1] = { ["pos0"] = { ["x"] = 80, ["y"] = 60 }, ["pos1"] = { ["x"] = 200, ["y"] = 60 }, ["text"] = "p10" },
        },
        [9] = {
            [1] = { ["pos0"] = { ["x"] = 40, ["y"] = 500.5 }, ["pos1"] = { ["x"] = 90, ["y"] = 520 }, ["text"] = "low" },
            [2] = { ["pos0"] = { ["x"] = 300, ["y"] = 700 }, ["pos1"] = { ["x"] = 50, ["y"] = 90 }, ["text"] = "top, selected backwards" },
            [3] = { ["pos0"] = { ["x"] = 310, ["y"] = 120 }, ["pos1"] = { ["x"] = 400, ["y"] = 130 }, ["text"] = "middle, right" },
            [4] = { ["pos0"] = { ["x"] = 10, ["y"] = 120 }, ["pos1"] = { ["x"] = 90, ["y"] = 130 }, ["text"] = "middle, left" },
        },
    },
    ["doc_props"] = { ["title"] = "Paper" },
})lua");

// What KOReader's writer leaves for numbers it cannot write as numerals, and numerals a Lua reader
// may meet; none of it touches a highlight.
const QByteArray OddNumbersSidecar(R"lua(return {
    ["annotations"] = {
        [1] = { ["drawer"] = "lighten", ["pageno"] = 0x10, ["text"] = "still here" },
    },
    ["doc_props"] = { ["title"] = "Numbers" },
    ["percent_finished"] = 1e309,
    ["stats"] = { ["avg_time"] = -nan, ["pages"] = inf, ["ratio"] = .5, ["scale"] = 0x1p-2, ["total"] = 5. },
})lua");

// A sidecar put together by hand or by a merging tool: keys written twice, Lua keeps the last.
const QByteArray RepeatedKeysSidecar(R"lua(return {
    ["annotations"] = {
        [1] = { ["drawer"] = "lighten", ["pageno"] = 1, ["text"] = "kept once" },
        [1] = { ["drawer"] = "lighten", ["pageno"] = 1, ["text"] = "edited" },
    },
    ["doc_props"] = { ["title"] = "Old Title", ["title"] = "New Title" },
})lua");

// The exporter's Markdown with its default formatting of the four highlight styles (italic, ++ for an
// underline, ~~, **), a bold italic one, a link back into the book, and its closing line.
const QByteArray ExportedMarkdown(R"md(# 책 제목
##### 김 작가, 이 작가

## 1장
### Page 22 @ 05 March 2024 09:14:03 PM
*사랑은 오래 참고*
### Page 23 @ 05 March 2024 09:15:00 PM
++밑줄 친
두 줄++

---
메모
## 2장
### Page 30 @ 05 March 2024 09:16:00 PM
~~지운 줄~~
### Page 31 @ 05 March 2024 09:17:00 PM
**_굵은 기울임_**
[View in book](<file:///mnt/us/books/a.epub?pos=/body/DocFragment[3]/body/p[2].0>)
### Page 32 @ 05 March 2024 09:18:00 PM
**마지막**

_Generated at: 2024-03-05 21:20:00_)md");

const QByteArray OneBookJson(R"({"title":"책","author":"저자","entries":[
                {"chapter":"1","page":12,"text":"첫 문장","time":1700000000,"sort":"highlight"},
                {"chapter":"1","page":13,"text":"둘째","note":"메모"},
                {"page":14,"text":"","note":"a note alone"}]})");
const QByteArray DocumentsJson(R"({"documents":[{"title":"A","entries":[{"page":"iv","text":"a"}]},
                                           {"title":"B","author":"X\nY","entries":[{"text":"b"}]}],
                          "version":"ko"})");
// Lone surrogates, which JSON may escape and a UTF-8 store cannot keep.
const QByteArray LoneSurrogatesJson(
    R"({"title":"책\ud800","entries":[{"text":"a\udc00b\ud83d\ude00","note":"\ud800","page":"\udfff"}]})");
const QByteArray ShortJson(R"({"documents":[{"title":"A","entries":[{"page":1,"text":"a","note":"n"}]}]})");

} // namespace
