#!/usr/bin/python3
"""The README's code blocks are found as Markdown shows them: a block that is missed would be a
command nobody runs, and a list paragraph taken for a block a command that is not one."""
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from check_readme_commands import run_block  # noqa: E402
from readme_blocks import Block, blocks, command_lines  # noqa: E402


def found(markdown):
    return [(b.line, b.text, b.is_command, b.not_run_reason) for b in blocks(markdown)]


class BlocksTest(unittest.TestCase):
    CASES = [
        ("indented block after a paragraph",
         "Run it:\n\n    a --x\n    b\n\nDone.\n",
         [(3, "a --x\nb", True, None)]),
        ("indented block at the top, under a heading",
         "# Title\n\n    ./one\n    ./two   # comment\n",
         [(3, "./one\n./two   # comment", True, None)]),
        ("blank line inside an indented block",
         "Text.\n\n    a\n\n    b\nText.\n",
         [(3, "a\n\nb", True, None)]),
        ("indented lines that continue a paragraph are not a block",
         "Text\n    not code\n",
         []),
        ("four-space paragraph inside a list is not a block",
         "- item\n\n    more of the item\n\nAfter.\n",
         []),
        ("a block inside a list item is indented four more than the item's text",
         "- item\n\n      code in the item\n\n- next\n",
         [(3, "code in the item", True, None)]),
        ("a block inside a numbered item",
         "10. item\n\n        code\n",
         [(3, "code", True, None)]),
        ("a paragraph line continuing a list item without a blank keeps the list",
         "- item\nlazy line\n\n    more of the item\n",
         []),
        ("indented block after a list ends",
         "- item\n\nParagraph.\n\n    code\n",
         [(5, "code", True, None)]),
        ("fenced blocks: shell languages hold commands, others do not",
         "```sh\nx\n```\n\n```\ny\n```\n\n```json\n{}\n```\n\n~~~bash\nz\n~~~\n",
         [(2, "x", True, None), (6, "y", True, None), (10, "{}", False, None), (14, "z", True, None)]),
        ("an indented fence inside a list",
         "1. step\n   ```sh\n   run\n   ```\n",
         [(3, "   run", True, None)]),
        ("a not-run marker before a block, blank line between",
         "Text.\n\n<!-- not run: copies into C:\\ -->\n\n    cp a b\n",
         [(5, "cp a b", True, "copies into C:\\")]),
        ("a not-run marker before a fenced block",
         "<!-- not run: long -->\n```sh\nsoak\n```\n",
         [(3, "soak", True, "long")]),
        ("a marker applies only to the next block",
         "<!-- not run: r -->\n\n    a\n\nText.\n\n    b\n",
         [(3, "a", True, "r"), (7, "b", True, None)]),
        ("other comments are not markers",
         "<!-- note -->\n\n    a\n",
         [(3, "a", True, None)]),
    ]

    def test_blocks(self):
        for name, markdown, expected in self.CASES:
            with self.subTest(name):
                self.assertEqual(found(markdown), expected)


class CommandLinesTest(unittest.TestCase):
    CASES = [
        ("comments and blank lines left out", "# what\n\na\n  # more\nb\n", ["a", "b"]),
        ("trailing comments cut", "./build.sh demo     # build it\n", ["./build.sh demo"]),
        ("a # inside quotes or a word stays", "x --notes \"A#1 B\" # c\ny a#b\n", ['x --notes "A#1 B"', "y a#b"]),
        ("continuation lines joined", "a \\\n    --b \\\n    --c\nd\n", ["a --b --c", "d"]),
    ]

    def test_command_lines(self):
        for name, text, expected in self.CASES:
            with self.subTest(name):
                self.assertEqual(command_lines(text), expected)


REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def heading_anchors(markdown):
    """The anchors GitHub gives the headings: lower case, punctuation dropped, spaces as hyphens."""
    anchors, fenced = set(), False
    for line in markdown.splitlines():
        if line.lstrip().startswith(("```", "~~~")):
            fenced = not fenced
        match = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if match and not fenced:
            anchor = re.sub(r"[^\w\- ]", "", match.group(1).lower()).replace(" ", "-")
            number, unique = 0, anchor
            while unique in anchors:
                number += 1
                unique = f"{anchor}-{number}"
            anchors.add(unique)
    return anchors


# The README and the developer material it links to; the command test runs the blocks of both.
DOCUMENTS = ("README.md", "docs/DEVELOPING.md")


def read(document):
    with open(os.path.join(REPOSITORY, document)) as f:
        return f.read()


class ReadmeTest(unittest.TestCase):
    def setUp(self):
        self.readme = read("README.md")

    def test_the_documents_show_commands_and_the_readmes_first_lines_are_the_two_build_commands(self):
        found_blocks = blocks(self.readme)
        self.assertGreater(sum(1 for document in DOCUMENTS for b in blocks(read(document)) if b.is_command), 10)
        self.assertEqual(command_lines(found_blocks[0].text), ["./build.sh demo", "./build.sh test"])

    def test_links_between_the_documents_lead_to_files_and_headings(self):
        for document in DOCUMENTS:
            folder = os.path.dirname(document)
            for target in re.findall(r"\]\(([^)\s]+)\)", read(document)):
                if re.match(r"^[a-z]+:", target):
                    continue  # a web address
                path, _, anchor = target.partition("#")
                linked = os.path.normpath(os.path.join(folder, path)) if path else document
                with self.subTest(document=document, target=target):
                    self.assertTrue(os.path.exists(os.path.join(REPOSITORY, linked)))
                    if anchor:
                        self.assertIn(anchor, heading_anchors(read(linked)))

    def test_the_readme_links_to_the_developer_material(self):
        self.assertIn("](docs/DEVELOPING.md)", self.readme)
        self.assertGreater(sum(1 for b in blocks(read("docs/DEVELOPING.md")) if b.is_command), 5)

    def test_the_pictures_it_shows_are_in_the_tree(self):
        pictures = re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)", self.readme)
        self.assertIn("docs/editor.png", pictures)
        for picture in pictures:
            with self.subTest(picture):
                self.assertTrue(os.path.isfile(os.path.join(REPOSITORY, picture)))


class HeadingAnchorsTest(unittest.TestCase):
    def test_anchors(self):
        self.assertEqual(heading_anchors("# Gorak\n## The panel: every control\n### Files, formats and lengths\n"
                                         "## gorak-host: a VST 2 host\n## Layout\n### Layout\n"
                                         "```\n# not a heading\n```\n"),
                         {"gorak", "the-panel-every-control", "files-formats-and-lengths",
                          "gorak-host-a-vst-2-host", "layout", "layout-1"})


class RunBlockTest(unittest.TestCase):
    def test_what_a_failed_block_left_running_is_ended(self):
        """A server started in the background by a block that then fails (as a JACK server whose
        client could not connect) does not outlive the block and keep its slot on the machine."""
        with tempfile.TemporaryDirectory() as folder:
            block = Block(1, "sleep 300 > /dev/null 2>&1 & echo $! > server.pid\nfalse", True, None)
            status, _, _ = run_block(block, "a failing block", folder, dict(os.environ))
            with open(os.path.join(folder, "server.pid")) as f:
                server = f.read().strip()
        self.assertEqual(status, 1)
        try:
            with open(f"/proc/{server}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except FileNotFoundError:
            state = "gone"
        self.assertIn(state, ("gone", "Z"))


if __name__ == "__main__":
    unittest.main()
