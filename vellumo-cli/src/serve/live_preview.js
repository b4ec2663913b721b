// The live preview's script, put into every page that `serve` serves (never
// into files written by `build`); its element carries the number of the
// build the page comes from (data-vellumo-live).
//
// The script follows the event stream. A "fragment" event made against the
// page shown replaces the one element it names. A "page" event newer than the
// page shown (or a fragment that does not fit) fetches the new page and
// patches the shown document into it: parts equal in both stay, only those
// that differ are replaced, so the browser lays out just the edit and the
// reader keeps their place, even in a very long page. A page with scripts of
// its own is reloaded instead (scripts taken over from a parsed document do
// not run), keeping the scroll position through sessionStorage. A "report"
// event shows the report above the page, or in the report page's own pre
// element. A "warnings" event comes just before the page or fragment event of
// a build that warned; its lines are listed in a small panel at the page's
// corner, which the reader may close until the warnings change.
(() => {
  let shown = Number(document.currentScript.dataset.vellumoLive);
  const key = 'vellumo-live-scroll';
  if ('scrollRestoration' in history) history.scrollRestoration = 'manual';
  const saved = sessionStorage.getItem(key);
  if (saved) {
    sessionStorage.removeItem(key);
    const [x, y] = JSON.parse(saved);
    const restore = () => window.scrollTo(x, y);
    restore();
    window.addEventListener('load', restore);
  }
  let overlay = null;
  const showReport = (text) => {
    const own = document.getElementById('vellumo-live-report');
    if (own) { own.textContent = text; return; }
    if (!overlay) {
      overlay = document.createElement('pre');
      overlay.id = 'vellumo-live-overlay';
      overlay.setAttribute('role', 'alert');
      overlay.style.cssText = 'position:fixed;top:0;left:0;right:0;max-height:80vh;overflow:auto;margin:0;' +
        'padding:1em 1.5em;z-index:2147483647;background:#fff4f4;color:#5c0000;border-bottom:4px solid #c00;' +
        'font:14px/1.45 ui-monospace,monospace;white-space:pre-wrap;box-shadow:0 4px 16px rgba(0,0,0,.25)';
      document.body.appendChild(overlay);
    }
    overlay.textContent = text;
  };
  const removeOverlay = () => { if (overlay) { overlay.remove(); overlay = null; } };
  let announced = { build: 0, text: '' };  // the last "warnings" event
  let warnings = '', dismissed = null, panel = null;
  const removePanel = () => { if (panel) { panel.remove(); panel = null; } };
  const showWarnings = () => {
    removePanel();
    const lines = warnings.split('\n').filter((line) => line !== '').map((line) => line.replace(/^WARN: /, ''));
    if (lines.length === 0 || dismissed === warnings) return;
    panel = document.createElement('aside');
    panel.id = 'vellumo-live-warnings';
    panel.setAttribute('role', 'status');
    panel.setAttribute('aria-label', 'Warnings of this build');
    panel.style.cssText = 'position:fixed;right:1em;bottom:1em;max-width:min(40em,calc(100vw - 2em));' +
      'max-height:40vh;overflow:auto;margin:0;padding:.6em 2.5em .6em 1em;z-index:2147483646;background:#fffbea;' +
      'color:#4a3700;border:1px solid #c99700;border-radius:6px;font:13px/1.45 ui-monospace,monospace;' +
      'box-shadow:0 2px 10px rgba(0,0,0,.2)';
    const title = document.createElement('strong');
    title.textContent = lines.length === 1 ? '1 warning' : `${lines.length} warnings`;
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = '\u00d7';
    close.setAttribute('aria-label', 'Dismiss the warnings');
    close.style.cssText = 'position:absolute;top:.2em;right:.3em;padding:0 .3em;border:0;background:none;' +
      'color:inherit;font:20px/1 sans-serif;cursor:pointer';
    close.addEventListener('click', () => { dismissed = warnings; removePanel(); });
    const list = document.createElement('ul');
    list.style.cssText = 'margin:.3em 0 0;padding-left:1.2em';
    for (const line of lines) list.appendChild(document.createElement('li')).textContent = line;
    panel.append(title, close, list);
    document.body.appendChild(panel);
  };
  // The warnings of build `build`: those announced just before its event, or none.
  const warnFor = (build) => {
    warnings = announced.build === build ? announced.text : '';
    showWarnings();
  };
  let events = null;
  const reload = () => {
    events.close();
    sessionStorage.setItem(key, JSON.stringify([window.scrollX, window.scrollY]));
    location.reload();
  };
  const sameAttributes = (a, b) => a.attributes.length === b.attributes.length &&
    [...a.attributes].every(({ name, value }) => b.getAttribute(name) === value);
  // Makes `old` (shown) equal to `next` (fetched). Children equal at both ends
  // stay; between them, pairs are patched in turn, or replaced as a run when
  // their numbers differ.
  const patch = (old, next) => {
    if (old.isEqualNode(next)) return;
    if (old.nodeType !== Node.ELEMENT_NODE || old.nodeName !== next.nodeName || !sameAttributes(old, next)) {
      old.replaceWith(document.importNode(next, true));
      return;
    }
    const olds = [...old.childNodes], nexts = [...next.childNodes];
    let start = 0, oldEnd = olds.length, nextEnd = nexts.length;
    while (start < oldEnd && start < nextEnd && olds[start].isEqualNode(nexts[start])) start++;
    while (oldEnd > start && nextEnd > start && olds[oldEnd - 1].isEqualNode(nexts[nextEnd - 1])) { oldEnd--; nextEnd--; }
    if (oldEnd - start === nextEnd - start) {
      for (let i = start; i < oldEnd; i++) patch(olds[i], nexts[i]);
      return;
    }
    const after = olds[oldEnd] ?? null;
    for (let i = start; i < oldEnd; i++) olds[i].remove();
    for (let i = start; i < nextEnd; i++) old.insertBefore(document.importNode(nexts[i], true), after);
  };
  let wanted = shown;
  const update = async (build) => {
    wanted = build;
    let next;
    try {
      const response = await fetch('/', { cache: 'no-store' });
      next = new DOMParser().parseFromString(await response.text(), 'text/html');
    } catch (error) {
      return reload();
    }
    if (build !== wanted) return;  // a newer page is on its way
    const ours = next.querySelector('script[data-vellumo-live]');
    if (!ours || next.scripts.length !== 1) return reload();
    removeOverlay();
    removePanel();  // not part of the page: patching would count it as a change
    patch(document.documentElement, next.documentElement);
    shown = Number(ours.dataset.vellumoLive);
    warnFor(shown);
  };
  // A fragment replaces one element of the page shown, when it is the page
  // the fragment was made against and has no scripts but this one (theirs
  // would not see the new element); otherwise the whole page is fetched.
  const applyFragment = (build, data) => {
    const lineEnd = data.indexOf('\n');
    const [base, id] = data.slice(0, lineEnd).split(' ');
    const target = Number(base) === shown ? document.getElementById(id) : null;
    const template = document.createElement('template');
    template.innerHTML = data.slice(lineEnd + 1);
    const element = template.content.firstElementChild;
    const fits = target && element && template.content.childNodes.length === 1 && element.id === id &&
      document.scripts.length === 1 && !element.querySelector('script');
    if (!fits) return update(build);
    wanted = build;
    removeOverlay();
    target.replaceWith(document.adoptNode(element));
    shown = build;
    warnFor(build);
  };
  const listen = () => {
    const source = new EventSource('/events');
    events = source;
    // The page shown already: it was served with the build's warnings untold.
    const current = (build) => {
      removeOverlay();
      if (build === shown) warnFor(build);
    };
    source.addEventListener('report', (e) => {
      removePanel();  // the report holds the warnings too
      showReport(e.data);
    });
    source.addEventListener('warnings', (e) => { announced = { build: Number(e.lastEventId), text: e.data }; });
    source.addEventListener('fragment', (e) => {
      const build = Number(e.lastEventId);
      if (build <= shown) return current(build);
      applyFragment(build, e.data);
    });
    source.addEventListener('page', (e) => {
      const build = Number(e.lastEventId);
      if (build <= shown) return current(build);
      update(build);
    });
    // A refused stream (every place taken) is not retried by the browser.
    source.addEventListener('error', () => {
      if (source.readyState === EventSource.CLOSED) setTimeout(listen, 5000);
    });
  };
  listen();
  window.addEventListener('pagehide', () => events.close());
})();
