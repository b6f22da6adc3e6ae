// Copy buttons for the APA lines. The clipboard needs a secure context and
// the user's leave; without them, the line is selected for the user to copy.
const kCopyLabel = 'Copy';
const kCopiedFor = 2000; // ms

export function copyButton(button, output) {
  // The button's first text node is its visible label; the rest is for
  // screen readers.
  const label = button.firstChild;
  button.addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(output.value);
      label.textContent = 'Copied';
    } catch {
      window.getSelection().selectAllChildren(output);
      label.textContent = 'Press Ctrl+C';
    }
    setTimeout(() => {
      label.textContent = kCopyLabel;
    }, kCopiedFor);
  });
}
