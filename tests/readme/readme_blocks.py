"""The code blocks of a Markdown file, as the README tests read them.

A block is a fenced block (``` or ~~~) or an indented one (lines indented by four spaces after a
blank line, or by four more than the text of the list item they are in). Indented blocks, and
fenced blocks with no language or with sh, bash or shell, hold shell commands; fenced blocks in
any other language (text, json, ...) do not. An HTML comment `<!-- not run: REASON -->` on the
last non-blank line before a block marks its commands as shown only: the README's command test
does not run them and prints the reason.
"""
import re
from dataclasses import dataclass

COMMAND_LANGUAGES = {"", "sh", "bash", "shell"}
NOT_RUN = re.compile(r"^<!--\s*not run:\s*(.*?)\s*-->$")
FENCE = re.compile(r"^(```+|~~~+)\s*([^`\s]*)")
LIST_ITEM = re.compile(r"^\s*([-*+]|\d+[.)])\s+")


@dataclass
class Block:
    line: int  # 1-based line of the block's first line of text in the file
    text: str  # the block's lines without their indentation or fences
    is_command: bool
    not_run_reason: str | None


def blocks(markdown):
    lines = markdown.splitlines()
    result = []
    i = 0
    list_indent = None  # the content indent of the list item the text is in, if any
    previous_blank = True
    while i < len(lines):
        line = lines[i]
        indent = len(line) - len(line.lstrip(" "))
        code_indent = 4 if list_indent is None else list_indent + 4
        fence = FENCE.match(line.lstrip()) if indent < code_indent else None
        if fence:
            marker, language = fence.group(1), fence.group(2).lower()
            start = i + 1
            i += 1
            while i < len(lines) and not lines[i].lstrip().startswith(marker):
                i += 1
            result.append(Block(start + 1, "\n".join(lines[start:i]), language in COMMAND_LANGUAGES,
                                _marker_before(lines, start - 1)))
            i += 1
            previous_blank = False
            continue
        if line.strip() and indent >= code_indent and previous_blank:
            start = end = i
            while i < len(lines) and (lines[i].startswith(" " * code_indent) or not lines[i].strip()):
                if lines[i].strip():
                    end = i
                i += 1
            text = "\n".join(text_line[code_indent:] for text_line in lines[start:end + 1])
            result.append(Block(start + 1, text, True, _marker_before(lines, start)))
            i = end + 1
            previous_blank = False
            continue
        item = LIST_ITEM.match(line)
        if item:
            list_indent = item.end()
        elif line.strip() and previous_blank and list_indent is not None and indent < list_indent:
            list_indent = None  # a paragraph after a blank line, not indented into the item
        previous_blank = not line.strip()
        i += 1
    return result


def _marker_before(lines, index):
    """The reason of a `not run` comment on the last non-blank line before lines[index]."""
    j = index - 1
    while j >= 0 and not lines[j].strip():
        j -= 1
    if j < 0:
        return None
    match = NOT_RUN.match(lines[j].strip())
    return match.group(1) if match else None


def command_lines(text):
    """The commands of a block: its lines without comments, continuation lines joined."""
    commands, pending = [], ""
    for line in text.splitlines():
        stripped = line.strip()
        if not pending and (not stripped or stripped.startswith("#")):
            continue
        if stripped.endswith("\\"):
            pending += stripped[:-1].rstrip() + " "
            continue
        commands.append(_without_comment(pending + stripped))
        pending = ""
    if pending:
        commands.append(_without_comment(pending))
    return commands


def _without_comment(command):
    """The command without a trailing `# comment` (a # after white space, outside quotes)."""
    quote = None
    for position, character in enumerate(command):
        if quote:
            if character == quote:
                quote = None
        elif character in "'\"":
            quote = character
        elif character == "#" and position > 0 and command[position - 1].isspace():
            return command[:position].rstrip()
    return command.rstrip()
