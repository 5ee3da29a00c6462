#!/usr/bin/env python3
"""Gathers the numbered texts that the design notes quote, as candidates for the text tables.

Usage: collect.py NOTES_FOLDER [--tsv OUT] [--report OUT] [--decisions FILE --table OUT]

The design notes name the program's texts as 'text 104 "&OK"', 'texts 134 ("Site"), 135
("Controller")', '| 798 | "Season Adjust Setting" |' or by ranges such as 'texts 1037 to 1045'.
This script finds every number between 103 and 1069 used that way and every wording quoted beside
it, keeping leading and trailing blanks and "&" accelerators exactly as written (the program joins
texts at those blanks). It does not decide anything: numbers quoted with two different wordings and
numbers named without any wording are listed in the report for a person to settle; the settled
table is resources/texts/en.txt.

With --decisions (tools/texts/decisions.tsv: number, TAB, wording or "-", TAB, reason) the script
writes --table, the English text table: the most frequent wording of each number, replaced by the
decided one where there is a decision, without the numbers decided "-". It stops when a number
quoted in two ways or named without a wording has no decision.

The --tsv output has one line per number: number, TAB, the most frequent wording (escaped as the
tables escape it: \\t, \\n, \\\\), TAB, how many places quote it, TAB, the other wordings separated
by " || ".
"""

import argparse
import collections
import os
import re
import sys

LOW, HIGH = 103, 1069

TOKEN = re.compile(r'''
    (?P<quote>"[^"\n]*")
  | (?P<code>`[^`\n]*`)
  | (?P<num>\d[\w.]*)
  | (?P<sep>,|;|/|\b(?:to|and|or|then)\b)
  | (?P<lparen>\()
  | (?P<rparen>\))
  | (?P<pipe>\|)
  | (?P<word>[^\s"`(),;/|]+)
''', re.VERBOSE)


class Tok:
    def __init__(self, kind, value):
        self.kind, self.value = kind, value

    def number(self):
        """The text number this token names, or None."""
        if self.kind != 'num' or not self.value.isdigit() or len(self.value) not in (3, 4):
            return None
        n = int(self.value)
        return n if LOW <= n <= HIGH else None


def tokens(line):
    out = []
    for m in TOKEN.finditer(line):
        kind = m.lastgroup
        value = m.group(kind)
        if kind == 'quote':
            value = value[1:-1]
        out.append(Tok(kind, value))
    return out


def quote_list(toks, i):
    """A run of quoted wordings from toks[i]: returns (wordings, 'list' or 'range', next index)."""
    quotes, shape = [], 'list'
    while i < len(toks) and toks[i].kind == 'quote':
        quotes.append(toks[i].value)
        j = i + 1
        if j + 1 < len(toks) and toks[j].kind == 'sep' and toks[j + 1].kind == 'quote':
            if toks[j].value == 'to':
                shape = 'range'
            i = j + 1
            continue
        i = j
        break
    return quotes, shape, i


def bracket_quotes(toks, i):
    """Quoted wordings inside the bracket that opens at toks[i]: (wordings, shape, next index)."""
    depth, j, inside = 0, i, []
    while j < len(toks):
        if toks[j].kind == 'lparen':
            depth += 1
        elif toks[j].kind == 'rparen':
            depth -= 1
            if depth == 0:
                break
        elif depth == 1:
            inside.append(toks[j])
        j += 1
    quotes = [t.value for t in inside if t.kind == 'quote']
    shape = 'range' if any(t.kind == 'sep' and t.value == 'to' for t in inside) and len(quotes) == 2 else 'list'
    return quotes, shape, j + 1


def groups(line):
    """Yields (numbers, {number: wording}, named_as_text) for each run of text numbers in a line.

    A run is numbers joined by commas, "and", "or", "then" or "to" (a range, expanded). Wordings
    are taken from a quote right after a number ('104 "&OK"'), from one bracket right after it
    ('134 ("Site", left aligned)'), or, for a run without its own quotes, from a quote list that
    follows the run in brackets or in the next table cell, matched one to one or, for
    '"Sensor 1 on" to "Sensor 3 on"', to the two ends of the run.
    """
    toks = tokens(line)
    i = 0
    while i < len(toks):
        if toks[i].number() is None:
            i += 1
            continue
        named = i > 0 and toks[i - 1].kind == 'word' and toks[i - 1].value.lower() in ('text', 'texts')
        numbers, words, ends = [], {}, []
        ranged, start = False, i
        while i < len(toks) and toks[i].number() is not None:
            n = toks[i].number()
            if ranged and numbers and abs(n - numbers[-1]) <= 40:
                step = 1 if n > numbers[-1] else -1
                numbers.extend(range(numbers[-1] + step, n, step))
            if ranged:
                ends.append(n)
            else:
                ends = [n]
            numbers.append(n)
            i += 1
            if i < len(toks) and toks[i].kind == 'quote':
                quotes, shape, i = quote_list(toks, i)
                if shape == 'range' and ranged and len(quotes) == 2:
                    words[ends[0]], words[ends[-1]] = quotes
                else:
                    words[n] = quotes[0]
            elif i < len(toks) and toks[i].kind == 'lparen':
                quotes, shape, after = bracket_quotes(toks, i)
                if len(quotes) == 1:
                    words[n] = quotes[0]
                    i = after
                elif quotes and len(numbers) > 1:
                    if shape == 'range':
                        words[numbers[0]], words[numbers[-1]] = quotes
                    elif len(quotes) == len(numbers):
                        words.update(zip(numbers, quotes))
                    i = after
                    break
                else:
                    i = after
            if i + 1 < len(toks) and toks[i].kind == 'sep' and toks[i + 1].number() is not None:
                ranged = toks[i].value == 'to'
                i += 1
                continue
            break
        # A table cell that holds only the run, followed by a cell of wordings.
        whole_cell = start > 0 and toks[start - 1].kind == 'pipe'
        if not words and whole_cell and i < len(toks) and toks[i].kind == 'pipe' \
                and i + 1 < len(toks) and toks[i + 1].kind == 'quote':
            quotes, shape, i = quote_list(toks, i + 1)
            if shape == 'range' and len(quotes) == 2 and len(numbers) > 1:
                words[numbers[0]], words[numbers[-1]] = quotes
            elif len(quotes) == len(numbers):
                words.update(zip(numbers, quotes))
        yield numbers, words, named


def unescaped_to_table(text):
    return text.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('notes', help='folder of the design notes (*.md)')
    parser.add_argument('--tsv', help='candidate table to write')
    parser.add_argument('--report', help='conflicts and unworded numbers to write')
    parser.add_argument('--decisions', help='settled wordings (number, TAB, wording or "-", TAB, why)')
    parser.add_argument('--table', help='English text table to write (needs --decisions)')
    args = parser.parse_args()

    wordings = collections.defaultdict(collections.Counter)   # number -> wording -> count
    places = collections.defaultdict(list)                    # (number, wording) -> places
    mentioned = collections.defaultdict(list)                 # number -> places
    loose = collections.defaultdict(list)                     # quoted without the word text

    files = sorted(f for f in os.listdir(args.notes) if f.endswith('.md'))
    for name in files:
        with open(os.path.join(args.notes, name), encoding='utf-8') as f:
            for lineno, line in enumerate(f, 1):
                where = f'{name}:{lineno}'
                for numbers, words, named in groups(line):
                    if not (named or words):
                        continue
                    for n in numbers:
                        mentioned[n].append(where)
                        if n in words:
                            wordings[n][words[n]] += 1
                            places[(n, words[n])].append(where)
                        if not named and n in words:
                            loose[n].append(where)

    numbers = sorted(set(mentioned) | set(wordings))
    if args.tsv:
        with open(args.tsv, 'w', encoding='utf-8') as out:
            for n in numbers:
                common = wordings[n].most_common()
                best = common[0][0] if common else ''
                count = common[0][1] if common else 0
                others = ' || '.join(w for w, _ in common[1:])
                out.write(f'{n}\t{unescaped_to_table(best)}\t{count}\t{others}\n')
    if args.report:
        with open(args.report, 'w', encoding='utf-8') as out:
            out.write(f'{len(numbers)} numbers, {sum(1 for n in numbers if wordings[n])} with a wording\n\n')
            out.write('== quoted differently ==\n')
            for n in numbers:
                if len(wordings[n]) > 1:
                    out.write(f'{n}\n')
                    for w, c in wordings[n].most_common():
                        out.write(f'    [{w}] x{c}  {" ".join(places[(n, w)][:4])}\n')
            out.write('\n== quoted without the word "text" before the number (check) ==\n')
            for n in sorted(loose):
                out.write(f'{n}  [{wordings[n].most_common(1)[0][0]}]  {" ".join(loose[n][:4])}\n')
            out.write('\n== named without a wording ==\n')
            for n in numbers:
                if not wordings[n]:
                    out.write(f'{n}  {" ".join(sorted(set(mentioned[n]))[:6])}\n')
    if args.table:
        decided = {}
        with open(args.decisions, encoding='utf-8') as f:
            for line in f:
                if line.startswith('#') or not line.strip():
                    continue
                number, wording, _why = line.rstrip('\n').split('\t')
                decided[int(number)] = wording
        open_questions = [n for n in numbers
                          if (len(wordings[n]) != 1) and n not in decided]
        if open_questions:
            sys.exit(f'no decision for {open_questions}')
        with open(args.table, 'w', encoding='utf-8') as out:
            out.write('# Texts of the program, en. Number, tab, text.\n')
            for n in sorted(set(numbers) | set(decided)):
                if decided.get(n) == '-':
                    continue
                text = decided[n] if n in decided else unescaped_to_table(wordings[n].most_common(1)[0][0])
                out.write(f'{n}\t{text}\n')
    print(f'{len(numbers)} numbers, {sum(1 for n in numbers if wordings[n])} with a wording',
          file=sys.stderr)


if __name__ == '__main__':
    main()
