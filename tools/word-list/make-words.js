#!/usr/bin/env node
// Makes assets/words/nouns.txt, the source of the suggestion word list: the common nouns
// of Debian's Russian hunspell dictionary that the OpenCorpora dictionary (read through
// the npm package `az`) also knows as a nominative singular normal form, leaving out
// every reading it marks obscene, informal, slang, archaic, erroneous, distorted, a name,
// surname, patronymic, place, organisation, trade mark or abbreviation.
//
//   npm install --prefix SCRATCH az
//   NODE_PATH=SCRATCH/node_modules node tools/word-list/make-words.js \
//       /usr/share/hunspell/ru_RU.dic assets/words/nouns.txt
//
// The stop-list is applied later, when the build turns this file into "Model/words.csv".
'use strict';
const fs = require('fs');
const Az = require('az');

const [dicPath, outPath] = process.argv.slice(2);
if (!dicPath || !outPath) {
  console.error('usage: make-words.js HUNSPELL_DIC OUT_FILE');
  process.exit(2);
}

const LETTERS = 'абвгдеёжзийклмнопрстуфхцчшщъыьэюя';
const russian = (w) => [...w].every((c) => LETTERS.includes(c));
const MIN_LETTERS = 3, MAX_LETTERS = 10;
// A word with one of these readings never shows, whatever its other readings.
const NEVER = ['Obsc'];
// Readings that do not count towards keeping a word.
const UNFIT = ['Infr', 'Slng', 'Arch', 'Erro', 'Dist', 'Name', 'Surn', 'Patr', 'Geox', 'Orgn', 'Trad', 'Abbr'];

// Hunspell entries are "word/FLAGS"; proper names start with a capital and fall out here.
const candidates = new Set();
const lines = fs.readFileSync(dicPath, 'utf8').split('\n').slice(1);
for (const line of lines) {
  const word = line.split('/')[0].trim();
  const n = [...word].length;
  if (n >= MIN_LETTERS && n <= MAX_LETTERS && russian(word)) candidates.add(word);
}

Az.Morph.init(() => {
  const kept = new Set();
  for (const word of candidates) {
    // Е may stand for Ё in hunspell's spelling; the dictionary's own spelling is kept.
    const parses = Az.Morph(word, { parsers: ['Dictionary'], typos: 0, stutter: 0 });
    if (parses.some((p) => NEVER.some((g) => p.tag[g]))) continue;
    const fit = parses.filter((p) => !UNFIT.some((g) => p.tag[g]));
    for (const p of fit) {
      if (!p.tag.NOUN || !p.tag.nomn || !p.tag.sing) continue;
      const normal = p.normalize();
      if (!normal || normal.word !== p.word) continue;
      // The Ё spelling's own readings must pass too (нёбо beside небо).
      const own = Az.Morph(p.word, { parsers: ['Dictionary'], typos: 0, stutter: 0, replacements: {} });
      if (own.some((q) => NEVER.some((g) => q.tag[g]))) continue;
      kept.add(p.word);
    }
  }
  const sorted = [...kept].sort((a, b) => a.localeCompare(b, 'ru'));
  fs.writeFileSync(outPath, sorted.join('\n') + '\n');
  console.error(`${candidates.size} hunspell words, ${sorted.length} nouns written to ${outPath}`);
});
