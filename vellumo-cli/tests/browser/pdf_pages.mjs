// Reads the PDF that Chromium's page.pdf() writes far enough to say where
// each page's text and images are: for every page in order, the highest and
// lowest point (in points from the page's top) that a line of text or an image
// reaches, and the size of the first font its text is set in. Paths are left
// out: backgrounds are painted over the whole text area of every page. Only what Chromium's PDF
// writer produces is read: page objects in page order, each with one content
// stream compressed with FlateDecode and a length written in place.

import { inflateSync } from 'node:zlib';

const multiply = (a, b) => [
  a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
  a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
  a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5],
];

// The content stream of object `number`, inflated, as Latin-1 text.
function contentStream(pdf, text, number) {
  const head = new RegExp(`(?:^|\\s)${number} 0 obj\\s*<<([\\s\\S]*?)>>\\s*stream\\r?\\n`).exec(text);
  if (!head) throw new Error(`no stream object ${number}`);
  const length = Number(/\/Length (\d+)/.exec(head[1])[1]);
  const start = head.index + head[0].length;
  const bytes = pdf.subarray(start, start + length);
  return (/\/FlateDecode/.test(head[1]) ? inflateSync(bytes) : bytes).toString('latin1');
}

// The text and images of one content stream: y extents from the page's top and the first font size.
function pageMarks(content, pageHeight) {
  const tokens = content.match(/\/[^\s/<>\[\]()]+|<[0-9A-Fa-f\s]*>|\((?:\\.|[^\\)])*\)|\[|\]|[^\s/<>\[\]()]+/g) ?? [];
  let ctm = [1, 0, 0, 1, 0, 0];
  const saved = [];
  let line = [1, 0, 0, 1, 0, 0];
  let fontSize = null;
  let firstFontSize = null;
  let top = Infinity;
  let bottom = -Infinity;
  let operands = [];
  const mark = (x, y, m = ctm) => {
    const fromTop = pageHeight - (x * m[1] + y * m[3] + m[5]);
    top = Math.min(top, fromTop);
    bottom = Math.max(bottom, fromTop);
  };
  for (const token of tokens) {
    if (!/^[A-Za-z'"*]+$/.test(token) || token === 'true' || token === 'false') {
      operands.push(token);
      continue;
    }
    const n = operands.map(Number);
    switch (token) {
      case 'q': saved.push(ctm); break;
      case 'Q': ctm = saved.pop() ?? ctm; break;
      case 'cm': ctm = multiply(n.slice(-6), ctm); break;
      case 'Tf': fontSize = n.at(-1); break;
      case 'Tm': line = n.slice(-6); break;
      case 'Td': case 'TD': line = multiply([1, 0, 0, 1, n.at(-2), n.at(-1)], line); break;
      case 'Tj': case 'TJ': case "'": case '"':
        if (firstFontSize === null) firstFontSize = fontSize;
        mark(0, 0, multiply(line, ctm));
        mark(0, fontSize ?? 0, multiply(line, ctm));
        break;
      case 'Do': mark(0, 0); mark(1, 1); break;
      default: break;
    }
    operands = [];
  }
  return { top, bottom, firstFontSize };
}

// The pages of `pdf` (a Buffer) in order, each {top, bottom, firstFontSize, height}.
export function readPages(pdf) {
  const text = pdf.toString('latin1');
  const pages = [];
  for (const match of text.matchAll(/(\d+) 0 obj\s*<<\/Type \/Page\b([\s\S]*?)endobj/g)) {
    const contents = /\/Contents (\d+) 0 R/.exec(match[2]);
    const box = /\/MediaBox \[([^\]]*)\]/.exec(match[2])[1].trim().split(/\s+/).map(Number);
    const height = box[3] - box[1];
    const marks = contents ? pageMarks(contentStream(pdf, text, contents[1]), height)
      : { top: Infinity, bottom: -Infinity, firstFontSize: null };
    pages.push({ number: Number(match[1]), height, ...marks });
  }
  return pages.sort((a, b) => a.number - b.number).map(({ number, ...page }) => page);
}
