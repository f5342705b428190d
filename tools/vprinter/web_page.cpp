/*
 * Holds the whole browser page as string constants: the policy sent with it, the markup, the
 * script that fills it and the style. The parts fit together by name: the script finds the
 * markup's elements by id and sets the classes the style colours. Because the policy allows only
 * files from this server, script and style are separate addresses and the markup has no inline
 * handlers. Data comes as JSON from the server's api addresses. The header must stay included,
 * since const arrays at namespace scope would otherwise be local to their source file and would
 * not link.
 */
#include "vprinter/web_page.h"

namespace zolt::vprinter::web_page {

// Scripts, styles, pictures and requests from this server only; no inline script or style, no
// frames, no forms, no base URL.
const char content_security_policy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// The ids here are a contract with the script, which looks them up without checking for null. If
// refill, clear or images-refresh were missing, attaching its click handler would throw before the
// first refresh, and the page would stay at "connecting…". The defer attribute matters for the
// same reason: it runs the script after the elements exist, although the script is named in the
// head. The dots and the "none" entry are placeholders that the first state replaces. The text is
// UTF-8, as both the meta tag and the Content-Type header say.
const char index_html[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>zolt virtual printer</title>
<link rel="stylesheet" href="/app.css">
<script src="/app.js" defer></script>
</head>
<body>
<header>
  <h1>zolt virtual printer</h1>
  <p id="live" class="live">connecting…</p>
</header>
<main>
  <aside>
    <section>
      <h2>Printer</h2>
      <div id="switches" class="switches"></div>
      <p>Paper: <span id="paper">…</span></p>
      <p class="actions"><button id="refill" type="button">Refill paper</button>
      <button id="clear" type="button">Clear receipts</button></p>
    </section>
    <section>
      <h2>Connections</h2>
      <ul id="connections"><li class="none">none</li></ul>
    </section>
    <section>
      <h2>Stored images</h2>
      <p><button id="images-refresh" type="button">Show the stored images</button></p>
      <div id="images"></div>
    </section>
  </aside>
  <section class="roll">
    <h2>Receipts <span id="count"></span></h2>
    <div id="receipts"></div>
  </section>
</main>
</body>
</html>
)";

// Printed text reaches the page through textContent, append and setAttribute, so markup in a
// receipt shows as characters. A receipt's figure is built once per id and reused, so later states
// do not alter it and an opened listing stays open. The toggle event fires on opening and closing;
// dataset.loaded keeps the listing from being fetched again. With 60 problems the state carries
// 50, and the last entry reads "… 10 more in the listing". EventSource reconnects by itself, and a
// new event stream reports the current version at once, so changes missed meanwhile are picked up.
const char app_js[] = R"JS('use strict';
// The page follows the printer: the server says when something changed (server-sent events), the
// page then reads the whole state and shows it. Panel actions carry a header only this script sends.

const byId = (id) => document.getElementById(id);

function element(tag, attributes, ...children) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) made.setAttribute(name, value);
  for (const child of children) made.append(child);
  return made;
}

async function act(path) {
  const answer = await fetch(path, {method: 'POST', headers: {'X-Zolt-Panel': '1'}, cache: 'no-store'});
  if (answer.ok) show(await answer.json());
}

function showPanel(panel) {
  byId('switches').replaceChildren(...(panel.switches || []).map((s) => {
    const button = element('button', {type: 'button', class: s.on ? 'switch on' : 'switch', 'data-switch': s.name,
                                      'aria-pressed': String(s.on)}, s.label);
    button.addEventListener('click', () => act('/api/switch/' + s.name + '/' + (s.on ? 'off' : 'on')));
    return button;
  }));
  byId('paper').textContent = panel.paper || '';
}

function showConnections(connections) {
  const list = connections.map((c) => element('li', {}, c.source + (c.waiting ? ' (waiting for the printer)' : ''),
                                              element('span', {class: 'bytes'}, ' ' + c.received + ' bytes')));
  byId('connections').replaceChildren(...(list.length ? list : [element('li', {class: 'none'}, 'none')]));
}

function showImages(images) {
  byId('images').replaceChildren(...images.map((i) => element('figure', {class: 'image'},
      i.picture ? element('img', {src: '/images/' + i.index + '.png', width: i.width, height: i.height, alt: i.label})
                : element('p', {class: 'note'}, 'too large to show'),
      element('figcaption', {}, i.label + ' (' + i.width + ' x ' + i.height + ')'))));
}

async function loadListing(id, details) {
  if (details.dataset.loaded) return;
  const answer = await fetch('/api/receipts/' + id, {cache: 'no-store'});
  if (!answer.ok) return;
  const got = await answer.json();
  details.querySelector('pre').textContent = got.listing.join('\n');
  details.dataset.loaded = '1';
}

function receiptFigure(r) {
  const figure = element('figure', {class: 'receipt', id: 'receipt-' + r.id, 'data-id': r.id});
  figure.append(element('figcaption', {}, '#' + r.id + ' · ' + r.time + ' · ' + r.source +
                                          (r.cut !== 'none' ? ' · ' + r.cut + ' cut' : '')));
  figure.append(r.picture ? element('img', {src: '/receipts/' + r.id + '.png', width: r.width, height: r.height,
                                            alt: 'receipt ' + r.id})
                          : element('p', {class: 'note'}, r.note));
  if (r.problem_count > 0) {
    const problems = element('ul', {class: 'problems'}, ...r.problems.map((p) => element('li', {}, p)));
    if (r.problem_count > r.problems.length)
      problems.append(element('li', {}, '… ' + (r.problem_count - r.problems.length) + ' more in the listing'));
    figure.append(element('details', {class: 'diagnostics', open: ''},
                          element('summary', {}, r.problem_count + (r.problem_count === 1 ? ' problem' : ' problems')),
                          problems));
  }
  const listing = element('details', {class: 'listing'}, element('summary', {}, 'Listing'), element('pre'));
  listing.addEventListener('toggle', () => loadListing(r.id, listing));
  figure.append(listing);
  return figure;
}

function showReceipts(receipts) {
  const holder = byId('receipts');
  const kept = new Map([...holder.children].map((f) => [f.dataset.id, f]));
  // Newest first; a figure already shown is kept (its picture is not loaded again).
  holder.replaceChildren(...receipts.map((r) => kept.get(String(r.id)) || receiptFigure(r)));
  byId('count').textContent = '(' + receipts.length + ')';
}

function show(state) {
  showPanel(state.panel || {});
  showConnections(state.connections || []);
  showImages(state.images || []);
  showReceipts(state.receipts || []);
  document.body.dataset.version = state.version;
}

async function refresh() {
  const answer = await fetch('/api/state', {cache: 'no-store'});
  if (answer.ok) show(await answer.json());
}

function follow() {
  const events = new EventSource('/events');
  events.addEventListener('open', () => { byId('live').textContent = 'live'; byId('live').className = 'live on'; });
  events.addEventListener('message', () => refresh());
  events.addEventListener('error', () => { byId('live').textContent = 'reconnecting…'; byId('live').className = 'live'; });
}

byId('refill').addEventListener('click', () => act('/api/refill'));
byId('clear').addEventListener('click', () => act('/api/clear'));
byId('images-refresh').addEventListener('click', () => act('/api/images'));
refresh();
follow();
)JS";

// The rules with two classes, .live.on and button.switch.on, are more specific than the plain ones
// and win when the script adds "on". A receipt is min-content wide, so a long caption wraps
// instead of stretching the paper. Pictures wider than the column scroll inside their receipt;
// that needs min-width: 0 on .roll, as a flex item otherwise refuses to shrink below its content.
// Dots are scaled pixelated, without blur, and stored images shrink to 17em with height: auto
// keeping their proportions.
const char app_css[] = R"(body { margin: 0; font: 14px/1.4 sans-serif; color: #222; background: #f3f1ec; }
header { display: flex; align-items: baseline; gap: 1em; padding: 0.5em 1em; background: #2d3540; color: #fff; }
h1 { font-size: 1.2em; margin: 0; }
h2 { font-size: 1em; margin: 0.8em 0 0.4em; }
.live { margin: 0; color: #f7c26b; }
.live.on { color: #8fd98f; }
main { display: flex; gap: 1.5em; padding: 0 1em 2em; align-items: flex-start; }
aside { width: 19em; flex: none; }
.switches { display: flex; flex-wrap: wrap; gap: 0.3em; }
button { font: inherit; padding: 0.25em 0.7em; border: 1px solid #888; border-radius: 4px; background: #fff; cursor: pointer; }
button.switch.on { background: #c0392b; border-color: #922; color: #fff; }
.actions { display: flex; gap: 0.4em; }
ul { padding-left: 1.2em; margin: 0.2em 0; }
.none, .bytes, .note { color: #777; }
.roll { flex: 1; min-width: 0; }
#receipts { display: flex; flex-direction: column; align-items: center; gap: 1.5em; }
figure { margin: 0; }
.receipt { background: #fff; padding: 0.6em; box-shadow: 0 1px 4px rgba(0, 0, 0, 0.25); width: min-content; max-width: 100%; overflow-x: auto; }
.receipt img { display: block; image-rendering: pixelated; }
figcaption { font-size: 0.85em; color: #555; margin-bottom: 0.4em; }
.diagnostics { color: #a02020; }
.listing pre { max-height: 30em; overflow: auto; font-size: 0.8em; background: #f7f7f7; padding: 0.4em; white-space: pre-wrap; word-break: break-all; }
.image { display: inline-block; margin: 0 0.5em 0.5em 0; background: #fff; padding: 0.3em; }
.image img { display: block; image-rendering: pixelated; max-width: 17em; height: auto; }
)";

}  // namespace zolt::vprinter::web_page
